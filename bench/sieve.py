# Sieve of Eratosthenes: indexed reads and writes of a flag array.


def sieve(n):
    flags = [1] * (n + 1)
    count = 0
    for i in range(2, n + 1):
        if flags[i]:
            count += 1
            for k in range(i + i, n + 1, i):
                flags[k] = 0
    return count


total = 0
for r in range(20):
    total += sieve(1000000)
print(total)
