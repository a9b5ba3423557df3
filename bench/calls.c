/* Many small calls: functions and a procedure that each do a little work (kept out of line). */
#include <stdio.h>

static int counter;

__attribute__((noinline)) static void tick(void)
{
    counter++;
}

__attribute__((noinline)) static int add(int a, int b)
{
    return a + b;
}

__attribute__((noinline)) static int mix(int a, int b)
{
    return (add(a, b) * 3 + 1) % 1000003;
}

__attribute__((noinline)) static int step(int s, int i)
{
    tick();
    return mix(s, i % 1000);
}

static int run(int n)
{
    int s = 0;
    for (int i = 1; i <= n; i++)
        s = step(s, i);
    return s + counter;
}

int main(void)
{
    printf("%d\n", run(20000000));
    return 0;
}
