# N-body: double arithmetic on five planets, the energy before and after.
from math import sqrt

BODIES = 5
pi = 3141592653589793 / 1e15
solar_mass = 4 * pi * pi
days_per_year = 36524 / 100

body = [
    [0, 0, 0, 0, 0, 0, 1],
    [4841431442464721 / 1e15, -1160320044027428 / 1e15, -1036220444711231 / 1e16,
     1660076642744037 / 1e18, 7699011184197404 / 1e18, -6904600169720630 / 1e20,
     954791938424327 / 1e18],
    [8343366718244580 / 1e15, 4124798564124305 / 1e15, -4035234171143214 / 1e16,
     -2767425107268624 / 1e18, 4998528012349172 / 1e18, 2304172975737639 / 1e20,
     2858859806661308 / 1e19],
    [1289436956213913 / 1e14, -1511115140169863 / 1e14, -2233075788926557 / 1e16,
     2964601375647616 / 1e18, 2378471739594810 / 1e18, -2965895685402376 / 1e20,
     4366244043351563 / 1e20],
    [1537969711485092 / 1e14, -2591931460998796 / 1e14, 1792587729503712 / 1e16,
     2680677724903893 / 1e18, 1628241700382423 / 1e18, -951592254519716 / 1e19,
     5151389020466114 / 1e20],
]

x = [b[0] for b in body]
y = [b[1] for b in body]
z = [b[2] for b in body]
vx = [b[3] * days_per_year for b in body]
vy = [b[4] * days_per_year for b in body]
vz = [b[5] * days_per_year for b in body]
mass = [b[6] * solar_mass for b in body]

px = py = pz = 0.0
for i in range(BODIES):
    px += vx[i] * mass[i]
    py += vy[i] * mass[i]
    pz += vz[i] * mass[i]
vx[0] = -px / solar_mass
vy[0] = -py / solar_mass
vz[0] = -pz / solar_mass


def energy():
    e = 0.0
    for i in range(BODIES):
        e += 0.5 * mass[i] * (vx[i] * vx[i] + vy[i] * vy[i] + vz[i] * vz[i])
        for j in range(i + 1, BODIES):
            dx, dy, dz = x[i] - x[j], y[i] - y[j], z[i] - z[j]
            e -= mass[i] * mass[j] / sqrt(dx * dx + dy * dy + dz * dz)
    return e


def advance(dt):
    for i in range(BODIES):
        for j in range(i + 1, BODIES):
            dx, dy, dz = x[i] - x[j], y[i] - y[j], z[i] - z[j]
            d2 = dx * dx + dy * dy + dz * dz
            mag = dt / (d2 * sqrt(d2))
            vx[i] -= dx * mass[j] * mag
            vy[i] -= dy * mass[j] * mag
            vz[i] -= dz * mass[j] * mag
            vx[j] += dx * mass[i] * mag
            vy[j] += dy * mass[i] * mag
            vz[j] += dz * mass[i] * mag
    for i in range(BODIES):
        x[i] += dt * vx[i]
        y[i] += dt * vy[i]
        z[i] += dt * vz[i]


print("%.9f" % energy())
for step in range(500000):
    advance(0.01)
print("%.9f" % energy())
