# Nested integer loops: loop control, multiplication and remainder.


def loops(n):
    s = 0
    for i in range(1, n + 1):
        t = 0
        for j in range(1, n + 1):
            t += i * j % 1009
        s = (s + t) % 1000003
    return s


print(loops(10000))
