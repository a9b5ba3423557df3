/* Nested integer loops: loop control, multiplication and remainder. */
#include <stdio.h>

static int loops(int n)
{
    int s = 0;
    for (int i = 1; i <= n; i++) {
        int t = 0;
        for (int j = 1; j <= n; j++)
            t += i * j % 1009;
        s = (s + t) % 1000003;
    }
    return s;
}

int main(void)
{
    printf("%d\n", loops(10000));
    return 0;
}
