-- Formatted output: a million printf lines of an integer, a string and a fraction.
local write, format = io.write, string.format
for i = 1, 1000000 do
  write(format("%d %s %.3f\n", i, "line", i / 8))
end
