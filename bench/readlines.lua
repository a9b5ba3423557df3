-- Line input: reads the text file named on the command line line by line; counts lines and characters.
local lines, chars, checksum = 0, 0, 0
local byte = string.byte
for line in io.lines(arg[1], "L") do
  lines = lines + 1
  chars = chars + #line
  checksum = (checksum * 31 + byte(line, 1)) % 1000003
end
print(string.format("%d %d %d", lines, chars, checksum))
