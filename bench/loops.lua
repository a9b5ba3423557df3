-- Nested integer loops: loop control, multiplication and remainder.
local function loops(n)
  local s = 0
  for i = 1, n do
    local t = 0
    for j = 1, n do
      t = t + i * j % 1009
    end
    s = (s + t) % 1000003
  end
  return s
end

print(string.format("%d", loops(10000)))
