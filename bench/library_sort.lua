-- Library sort: table.sort on integers and on texts, and with a comparison function on
-- pairs, each followed by a check of the order and a checksum.

local function by_second(a, b)
  return a[2] < b[2]
end

local function round_of_sorts(seed)
  local numbers, texts, pairs = {}, {}, {}
  local x = seed
  for i = 1, 200000 do
    x = (x * 125 + 3) % 4194304
    numbers[i] = x
  end
  for i = 1, 50000 do
    x = (x * 125 + 3) % 4194304
    texts[i] = string.format("t%d", x)
    -- Distinct second elements, so the order is the same with or without stability.
    pairs[i] = {i, (i * 7919) % 50021}
  end
  table.sort(numbers)
  table.sort(texts)
  table.sort(pairs, by_second)
  local checksum = 0
  for i = 2, 200000 do
    if numbers[i - 1] > numbers[i] then
      return -1
    end
    checksum = (31 * checksum + numbers[i]) % 1000003
  end
  for i = 2, 50000 do
    if texts[i - 1] > texts[i] or pairs[i - 1][2] > pairs[i][2] then
      return -1
    end
    checksum = (31 * checksum + string.byte(texts[i], 2) + pairs[i][1]) % 1000003
  end
  return checksum
end

local total = 0
for round = 1, 5 do
  total = (total + round_of_sorts(round)) % 1000003
end
print(string.format("%d", total))
