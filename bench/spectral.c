/* Spectral norm: the largest eigenvalue of an infinite matrix by the power method, in doubles. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

/* Estimates the spectral norm of a matrix whose entries are computed on demand and not stored.
   main starts from a vector of ones and multiplies by the transpose times the matrix 20 times,
   swapping the roles of u and v, with w holding the intermediate product. */
static double eval_a(int i, int j)
{
    return 1.0 / ((i + j) * (i + j + 1) / 2 + i + 1);
}

static void times_u(int n, const double *u, double *v)
{
    for (int i = 0; i < n; i++) {
        double s = 0;
        for (int j = 0; j < n; j++)
            s += eval_a(i, j) * u[j];
        v[i] = s;
    }
}

static void times_transposed_u(int n, const double *u, double *v)
{
    for (int i = 0; i < n; i++) {
        double s = 0;
        for (int j = 0; j < n; j++)
            s += eval_a(j, i) * u[j];
        v[i] = s;
    }
}

static void times_ata_u(int n, const double *u, double *v, double *w)
{
    /* w must be distinct from u and v, as each product is written while its input is still being
       read. */
    times_u(n, u, w);
    times_transposed_u(n, w, v);
}

int main(void)
{
    int n = 800;
    double *u = malloc(n * sizeof *u), *v = malloc(n * sizeof *v), *w = malloc(n * sizeof *w);
    for (int i = 0; i < n; i++)
        u[i] = 1;
    for (int k = 0; k < 10; k++) {
        times_ata_u(n, u, v, w);
        times_ata_u(n, v, u, w);
    }
    double vbv = 0, vv = 0;
    /* u is the product computed from v, so vbv / vv estimates the largest eigenvalue and its root
       the norm. */
    for (int i = 0; i < n; i++) {
        vbv += u[i] * v[i];
        vv += v[i] * v[i];
    }
    printf("%.9f\n", sqrt(vbv / vv));
    free(u);
    free(v);
    free(w);
    return 0;
}
