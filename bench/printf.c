/* Formatted output: a million printf lines of an integer, a string and a fraction. */
#include <stdio.h>

int main(void)
{
    for (int i = 1; i <= 1000000; i++)
        printf("%d %s %.3f\n", i, "line", i / 8.0);
    return 0;
}
