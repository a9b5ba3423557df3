-- Fannkuch-redux: permutations of a small integer array, prefix reversals counted.
local function fannkuch(n)
  local perm1, perm, count = {}, {}, {}
  local r, permutations, checksum, max_flips = n, 0, 0, 0
  for i = 1, n do
    perm1[i] = i - 1
  end
  while true do
    while r ~= 1 do
      count[r] = r
      r = r - 1
    end
    for i = 1, n do
      perm[i] = perm1[i]
    end
    local flips = 0
    local k = perm[1]
    while k ~= 0 do
      local i, j = 1, k + 1
      while i < j do
        perm[i], perm[j] = perm[j], perm[i]
        i = i + 1
        j = j - 1
      end
      flips = flips + 1
      k = perm[1]
    end
    if flips > max_flips then
      max_flips = flips
    end
    if permutations % 2 == 0 then
      checksum = checksum + flips
    else
      checksum = checksum - flips
    end
    while true do
      if r == n then
        return checksum, max_flips
      end
      local first = perm1[1]
      for i = 1, r do
        perm1[i] = perm1[i + 1]
      end
      perm1[r + 1] = first
      count[r + 1] = count[r + 1] - 1
      if count[r + 1] > 0 then
        break
      end
      r = r + 1
    end
    permutations = permutations + 1
  end
end

local checksum, max_flips = fannkuch(10)
print(string.format("%d\n%d", checksum, max_flips))
