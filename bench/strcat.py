# String building by concatenation: a growing string fed with characters and pieces.


def strcat(rounds, n):
    total = 0
    for r in range(1, rounds + 1):
        s = ""
        for i in range(1, n + 1):
            s += chr(97 + (i + r) % 26)
            if i % 8 == 0:
                s += "--"
        total = (total + len(s) + ord(s[r % len(s)])) % 1000003
    return total


print(strcat(16000, 500))
