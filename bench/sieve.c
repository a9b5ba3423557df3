/* Sieve of Eratosthenes: indexed reads and writes of a flag array. */
#include <stdio.h>
#include <stdlib.h>

static int sieve(int n)
{
    char *flags = malloc(n + 1);
    int count = 0;
    for (int i = 1; i <= n; i++)
        flags[i] = 1;
    for (int i = 2; i <= n; i++) {
        if (flags[i]) {
            count++;
            for (int k = i + i; k <= n; k += i)
                flags[k] = 0;
        }
    }
    free(flags);
    return count;
}

int main(void)
{
    int total = 0;
    for (int r = 1; r <= 20; r++)
        total += sieve(1000000);
    printf("%d\n", total);
    return 0;
}
