# Formatted output: a million printf lines of an integer, a string and a fraction.
import sys

write = sys.stdout.write
for i in range(1, 1000001):
    write("%d %s %.3f\n" % (i, "line", i / 8))
