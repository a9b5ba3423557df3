# Sort: quicksort of pseudo-random integers, with a check of the order and a checksum.


def quicksort(data, lo, hi):
    if lo >= hi:
        return
    pivot = data[(lo + hi) // 2]
    i, j = lo, hi
    while i <= j:
        while data[i] < pivot:
            i += 1
        while data[j] > pivot:
            j -= 1
        if i <= j:
            data[i], data[j] = data[j], data[i]
            i += 1
            j -= 1
    quicksort(data, lo, j)
    quicksort(data, i, hi)


def sort_round(n, seed):
    data = [0] * (n + 1)
    x = seed
    for i in range(1, n + 1):
        x = (x * 125 + 3) % 4194304
        data[i] = x
    quicksort(data, 1, n)
    checksum = 0
    for i in range(1, n + 1):
        if i > 1 and data[i - 1] > data[i]:
            return -1
        checksum = (31 * checksum + data[i]) % 1000003
    return checksum


total = 0
for round in range(1, 11):
    total = (total + sort_round(200000, round)) % 1000003
print(total)
