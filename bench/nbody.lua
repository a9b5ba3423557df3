-- N-body: double arithmetic on five planets, the energy before and after.
local sqrt = math.sqrt
local BODIES = 5
local pi = 3141592653589793 / 1e15
local solar_mass = 4 * pi * pi
local days_per_year = 36524 / 100

local body = {
  {0, 0, 0, 0, 0, 0, 1},
  {4841431442464721 / 1e15, -1160320044027428 / 1e15, -1036220444711231 / 1e16,
   1660076642744037 / 1e18, 7699011184197404 / 1e18, -6904600169720630 / 1e20,
   954791938424327 / 1e18},
  {8343366718244580 / 1e15, 4124798564124305 / 1e15, -4035234171143214 / 1e16,
   -2767425107268624 / 1e18, 4998528012349172 / 1e18, 2304172975737639 / 1e20,
   2858859806661308 / 1e19},
  {1289436956213913 / 1e14, -1511115140169863 / 1e14, -2233075788926557 / 1e16,
   2964601375647616 / 1e18, 2378471739594810 / 1e18, -2965895685402376 / 1e20,
   4366244043351563 / 1e20},
  {1537969711485092 / 1e14, -2591931460998796 / 1e14, 1792587729503712 / 1e16,
   2680677724903893 / 1e18, 1628241700382423 / 1e18, -951592254519716 / 1e19,
   5151389020466114 / 1e20},
}

local x, y, z, vx, vy, vz, mass = {}, {}, {}, {}, {}, {}, {}
for i = 1, BODIES do
  local b = body[i]
  x[i] = b[1]
  y[i] = b[2]
  z[i] = b[3]
  vx[i] = b[4] * days_per_year
  vy[i] = b[5] * days_per_year
  vz[i] = b[6] * days_per_year
  mass[i] = b[7] * solar_mass
end

local px, py, pz = 0.0, 0.0, 0.0
for i = 1, BODIES do
  px = px + vx[i] * mass[i]
  py = py + vy[i] * mass[i]
  pz = pz + vz[i] * mass[i]
end
vx[1] = -px / solar_mass
vy[1] = -py / solar_mass
vz[1] = -pz / solar_mass

local function energy()
  local e = 0.0
  for i = 1, BODIES do
    e = e + 0.5 * mass[i] * (vx[i] * vx[i] + vy[i] * vy[i] + vz[i] * vz[i])
    for j = i + 1, BODIES do
      local dx, dy, dz = x[i] - x[j], y[i] - y[j], z[i] - z[j]
      e = e - mass[i] * mass[j] / sqrt(dx * dx + dy * dy + dz * dz)
    end
  end
  return e
end

local function advance(dt)
  for i = 1, BODIES do
    for j = i + 1, BODIES do
      local dx, dy, dz = x[i] - x[j], y[i] - y[j], z[i] - z[j]
      local d2 = dx * dx + dy * dy + dz * dz
      local mag = dt / (d2 * sqrt(d2))
      vx[i] = vx[i] - dx * mass[j] * mag
      vy[i] = vy[i] - dy * mass[j] * mag
      vz[i] = vz[i] - dz * mass[j] * mag
      vx[j] = vx[j] + dx * mass[i] * mag
      vy[j] = vy[j] + dy * mass[i] * mag
      vz[j] = vz[j] + dz * mass[i] * mag
    end
  end
  for i = 1, BODIES do
    x[i] = x[i] + dt * vx[i]
    y[i] = y[i] + dt * vy[i]
    z[i] = z[i] + dt * vz[i]
  end
end

print(string.format("%.9f", energy()))
for step = 1, 500000 do
  advance(0.01)
end
print(string.format("%.9f", energy()))
