# Many small calls: functions and a procedure that each do a little work.
counter = 0


def tick():
    global counter
    counter += 1


def add(a, b):
    return a + b


def mix(a, b):
    return (add(a, b) * 3 + 1) % 1000003


def step(s, i):
    tick()
    return mix(s, i % 1000)


def run(n):
    s = 0
    for i in range(1, n + 1):
        s = step(s, i)
    return s + counter


print(run(20000000))
