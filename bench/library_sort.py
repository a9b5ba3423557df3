# Library sort: the built-in sort on integers and on texts, and with a key on pairs, each
# followed by a check of the order and a checksum.


def round_of_sorts(seed):
    numbers = [0] * 200000
    x = seed
    for i in range(200000):
        x = (x * 125 + 3) % 4194304
        numbers[i] = x
    texts, pairs = [], []
    for i in range(1, 50001):
        x = (x * 125 + 3) % 4194304
        texts.append("t%d" % x)
        # Distinct second elements, so the order is the same with or without stability.
        pairs.append((i, (i * 7919) % 50021))
    numbers.sort()
    texts.sort()
    pairs.sort(key=lambda pair: pair[1])
    checksum = 0
    for i in range(1, 200000):
        if numbers[i - 1] > numbers[i]:
            return -1
        checksum = (31 * checksum + numbers[i]) % 1000003
    for i in range(1, 50000):
        if texts[i - 1] > texts[i] or pairs[i - 1][1] > pairs[i][1]:
            return -1
        checksum = (31 * checksum + ord(texts[i][1]) + pairs[i][0]) % 1000003
    return checksum


total = 0
for round in range(1, 6):
    total = (total + round_of_sorts(round)) % 1000003
print(total)
