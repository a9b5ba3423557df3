# Spectral norm: the largest eigenvalue of an infinite matrix by the power method, in doubles.
from math import sqrt


def eval_a(i, j):
    return 1.0 / ((i + j) * (i + j + 1) // 2 + i + 1)


def times_u(n, u):
    v = [0.0] * n
    for i in range(n):
        s = 0.0
        for j in range(n):
            s += eval_a(i, j) * u[j]
        v[i] = s
    return v


def times_transposed_u(n, u):
    v = [0.0] * n
    for i in range(n):
        s = 0.0
        for j in range(n):
            s += eval_a(j, i) * u[j]
        v[i] = s
    return v


def times_ata_u(n, u):
    return times_transposed_u(n, times_u(n, u))


n = 800
u = [1.0] * n
v = u
for k in range(10):
    v = times_ata_u(n, u)
    u = times_ata_u(n, v)
vbv = vv = 0.0
for i in range(n):
    vbv += u[i] * v[i]
    vv += v[i] * v[i]
print("%.9f" % sqrt(vbv / vv))
