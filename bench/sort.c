/* Sort: quicksort of pseudo-random integers, with a check of the order and a checksum. */
#include <stdio.h>
#include <stdlib.h>

/* Sorts pseudo-random integers in place with a recursive quicksort around the middle element.
   sort_round fills indices 1 to n from a seed, sorts them, and checks the order while it forms the
   checksum that main adds up. */
static void quicksort(int *data, int lo, int hi)
{
    if (lo >= hi)
        return;
    int pivot = data[(lo + hi) / 2];
    int i = lo, j = hi;
    while (i <= j) {
        while (data[i] < pivot)
            i++;
        while (data[j] > pivot)
            j--;
        /* Also swaps when i == j, so that both indices move on and the loop ends. */
        if (i <= j) {
            int t = data[i];
            data[i] = data[j];
            data[j] = t;
            i++;
            j--;
        }
    }
    /* Here j < i, and an element left between them equals the pivot and is already in place. */
    quicksort(data, lo, j);
    quicksort(data, i, hi);
}

static int sort_round(int n, int seed)
{
    int *data = malloc((n + 1) * sizeof *data);
    int x = seed;
    for (int i = 1; i <= n; i++) {
        x = (x * 125 + 3) % 4194304;
        data[i] = x;
    }
    quicksort(data, 1, n);
    int checksum = 0;
    for (int i = 1; i <= n; i++) {
        if (i > 1 && data[i - 1] > data[i])
            return -1;
        checksum = (31 * checksum + data[i]) % 1000003;
    }
    free(data);
    return checksum;
}

int main(void)
{
    int total = 0;
    for (int round = 1; round <= 10; round++)
        total = (total + sort_round(200000, round)) % 1000003;
    printf("%d\n", total);
    return 0;
}
