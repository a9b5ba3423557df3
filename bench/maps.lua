-- Maps: a table of integer keys and a table of word counts: inserting, looking up present
-- and absent keys, updating, removing and counting, with a checksum of what was found.

local function round_of_maps(seed)
  -- Integer keys: every key inserted once, then twice as many lookups, half of them
  -- for keys that are not there.
  local numbers = {}
  local x = seed
  for i = 1, 200000 do
    x = (x * 125 + 3) % 4194304
    numbers[x] = i
  end
  local checksum = 0
  x = seed
  for i = 1, 400000 do
    x = (x * 125 + 3) % 4194304
    checksum = (checksum + (numbers[x] or 0)) % 1000003
  end
  -- Text keys: counting 100000 draws of 20000 different words, then removing every
  -- other word.
  local words, count = {}, 0
  for i = 1, 100000 do
    x = (x * 125 + 3) % 4194304
    local key = string.format("w%d", x % 20000)
    local n = words[key]
    if n == nil then
      count = count + 1
      n = 0
    end
    words[key] = n + 1
  end
  for i = 0, 19998, 2 do
    local key = string.format("w%d", i)
    if words[key] ~= nil then
      count = count - 1
      words[key] = nil
    end
  end
  for i = 1, 19999, 2 do
    checksum = (checksum * 7 + (words[string.format("w%d", i)] or 0)) % 1000003
  end
  return (checksum + count) % 1000003
end

local total = 0
for round = 1, 3 do
  total = (total * 31 + round_of_maps(round)) % 1000003
end
print(string.format("%d", total))
