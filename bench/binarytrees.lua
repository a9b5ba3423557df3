-- Binary trees: allocation and traversal of many short-lived trees.
local function make(depth)
  if depth == 0 then
    return {}
  end
  return {make(depth - 1), make(depth - 1)}
end

local function check(t)
  if not t[1] then
    return 1
  end
  return 1 + check(t[1]) + check(t[2])
end

local max_depth, min_depth = 15, 4
print(string.format("%d %d", max_depth + 1, check(make(max_depth + 1))))
local long_lived = make(max_depth)
for depth = min_depth, max_depth, 2 do
  local iterations = 2 ^ (max_depth - depth + min_depth)
  local sum = 0
  for i = 1, iterations do
    sum = sum + check(make(depth))
  end
  print(string.format("%d %d %d", iterations, depth, sum))
end
print(string.format("%d %d", max_depth, check(long_lived)))
