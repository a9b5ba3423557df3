# Maps: a table of integer keys and a table of word counts: inserting, looking up present
# and absent keys, updating, removing and counting, with a checksum of what was found.


def round_of_maps(seed):
    # Integer keys: every key inserted once, then twice as many lookups, half of them
    # for keys that are not there.
    numbers = {}
    x = seed
    for i in range(1, 200001):
        x = (x * 125 + 3) % 4194304
        numbers[x] = i
    checksum = 0
    x = seed
    for i in range(400000):
        x = (x * 125 + 3) % 4194304
        checksum = (checksum + numbers.get(x, 0)) % 1000003
    # Text keys: counting 100000 draws of 20000 different words, then removing every
    # other word.
    words = {}
    for i in range(100000):
        x = (x * 125 + 3) % 4194304
        key = "w%d" % (x % 20000)
        words[key] = words.get(key, 0) + 1
    for i in range(0, 19999, 2):
        words.pop("w%d" % i, None)
    count = len(words)
    for i in range(1, 20000, 2):
        checksum = (checksum * 7 + words.get("w%d" % i, 0)) % 1000003
    return (checksum + count) % 1000003


total = 0
for round in range(1, 4):
    total = (total * 31 + round_of_maps(round)) % 1000003
print(total)
