-- Spectral norm: the largest eigenvalue of an infinite matrix by the power method, in doubles.
local function eval_a(i, j)
  return 1.0 / ((i + j) * (i + j + 1) / 2 + i + 1)
end

local function times_u(n, u)
  local v = {}
  for i = 0, n - 1 do
    local s = 0.0
    for j = 0, n - 1 do
      s = s + eval_a(i, j) * u[j + 1]
    end
    v[i + 1] = s
  end
  return v
end

local function times_transposed_u(n, u)
  local v = {}
  for i = 0, n - 1 do
    local s = 0.0
    for j = 0, n - 1 do
      s = s + eval_a(j, i) * u[j + 1]
    end
    v[i + 1] = s
  end
  return v
end

local function times_ata_u(n, u)
  return times_transposed_u(n, times_u(n, u))
end

local n = 800
local u, v = {}, nil
for i = 1, n do
  u[i] = 1.0
end
for k = 1, 10 do
  v = times_ata_u(n, u)
  u = times_ata_u(n, v)
end
local vbv, vv = 0.0, 0.0
for i = 1, n do
  vbv = vbv + u[i] * v[i]
  vv = vv + v[i] * v[i]
end
print(string.format("%.9f", math.sqrt(vbv / vv)))
