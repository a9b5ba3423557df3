# Binary trees: allocation and traversal of many short-lived trees.


def make(depth):
    if depth == 0:
        return ()
    return (make(depth - 1), make(depth - 1))


def check(t):
    if not t:
        return 1
    return 1 + check(t[0]) + check(t[1])


max_depth, min_depth = 15, 4
print(max_depth + 1, check(make(max_depth + 1)))
long_lived = make(max_depth)
for depth in range(min_depth, max_depth + 1, 2):
    iterations = 2 ** (max_depth - depth + min_depth)
    total = 0
    for i in range(iterations):
        total += check(make(depth))
    print(iterations, depth, total)
print(max_depth, check(long_lived))
