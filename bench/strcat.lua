-- String building by concatenation: a growing string fed with characters and pieces.
local function strcat(rounds, n)
  local total = 0
  for r = 1, rounds do
    local s = ""
    for i = 1, n do
      s = s .. string.char(97 + (i + r) % 26)
      if i % 8 == 0 then
        s = s .. "--"
      end
    end
    total = (total + #s + string.byte(s, r % #s + 1)) % 1000003
  end
  return total
end

print(string.format("%d", strcat(16000, 500)))
