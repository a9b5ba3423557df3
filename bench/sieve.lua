-- Sieve of Eratosthenes: indexed reads and writes of a flag array.
local function sieve(n)
  local flags = {}
  local count = 0
  for i = 1, n do
    flags[i] = 1
  end
  for i = 2, n do
    if flags[i] == 1 then
      count = count + 1
      for k = i + i, n, i do
        flags[k] = 0
      end
    end
  end
  return count
end

local total = 0
for r = 1, 20 do
  total = total + sieve(1000000)
end
print(string.format("%d", total))
