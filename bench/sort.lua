-- Sort: quicksort of pseudo-random integers, with a check of the order and a checksum.
local floor = math.floor

local function quicksort(data, lo, hi)
  if lo >= hi then
    return
  end
  local pivot = data[floor((lo + hi) / 2)]
  local i, j = lo, hi
  while i <= j do
    while data[i] < pivot do
      i = i + 1
    end
    while data[j] > pivot do
      j = j - 1
    end
    if i <= j then
      data[i], data[j] = data[j], data[i]
      i = i + 1
      j = j - 1
    end
  end
  quicksort(data, lo, j)
  quicksort(data, i, hi)
end

local function sort_round(n, seed)
  local data = {}
  local x = seed
  for i = 1, n do
    x = (x * 125 + 3) % 4194304
    data[i] = x
  end
  quicksort(data, 1, n)
  local checksum = 0
  for i = 1, n do
    if i > 1 and data[i - 1] > data[i] then
      return -1
    end
    checksum = (31 * checksum + data[i]) % 1000003
  end
  return checksum
end

local total = 0
for round = 1, 10 do
  total = (total + sort_round(200000, round)) % 1000003
end
print(string.format("%d", total))
