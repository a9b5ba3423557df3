/* Compile time: the result of the generated program of many routines (see run.py). */
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv)
{
    long routines = argc > 1 ? atol(argv[1]) : 0, total = 0;

    for (long k = 100; k <= routines; k += 100)
        total = (total * 7 + k) % 1000003;
    printf("%ld\n", total);
    return 0;
}
