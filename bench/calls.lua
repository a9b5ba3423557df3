-- Many small calls: functions and a procedure that each do a little work.
local counter = 0

local function tick()
  counter = counter + 1
end

local function add(a, b)
  return a + b
end

local function mix(a, b)
  return (add(a, b) * 3 + 1) % 1000003
end

local function step(s, i)
  tick()
  return mix(s, i % 1000)
end

local function run(n)
  local s = 0
  for i = 1, n do
    s = step(s, i)
  end
  return s + counter
end

print(string.format("%d", run(20000000)))
