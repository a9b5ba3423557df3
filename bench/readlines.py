# Line input: reads the text file named on the command line line by line; counts lines and characters.
import sys

lines = chars = checksum = 0
with open(sys.argv[1]) as f:
    for line in f:
        lines += 1
        chars += len(line)
        checksum = (checksum * 31 + ord(line[0])) % 1000003
print(lines, chars, checksum)
