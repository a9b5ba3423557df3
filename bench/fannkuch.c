/* Fannkuch-redux: permutations of a small integer array, prefix reversals counted. */
#include <stdio.h>

/* Steps through the permutations of 0..n-1 in perm1 and counts, on the copy perm, the prefix
   reversals needed to bring 0 to the front. The flips enter the checksum with alternating sign,
   and their maximum is kept. */
static void fannkuch(int n, int *checksum, int *max_flips)
{
    int perm1[32], perm[32], count[32];
    int r = n, permutations = 0;
    *checksum = 0;
    *max_flips = 0;
    for (int i = 0; i < n; i++)
        perm1[i] = i;
    for (;;) {
        while (r != 1) {
            count[r - 1] = r;
            r--;
        }
        for (int i = 0; i < n; i++)
            perm[i] = perm1[i];
        int flips = 0;
        int k = perm[0];
        /* Reverses positions 0 to k: 2 0 1 becomes 1 0 2, then 0 1 2, which is two flips. */
        while (k != 0) {
            int i = 0, j = k;
            while (i < j) {
                int t = perm[i];
                perm[i] = perm[j];
                perm[j] = t;
                i++;
                j--;
            }
            flips++;
            k = perm[0];
        }
        if (flips > *max_flips)
            *max_flips = flips;
        *checksum += permutations % 2 == 0 ? flips : -flips;
        for (;;) {
            if (r == n)
                return;
            /* Rotates the first r + 1 elements left by one. After r + 1 rotations that prefix is
               back where it began, count[r] is zero and the next longer prefix is turned. */
            int first = perm1[0];
            for (int i = 0; i < r; i++)
                perm1[i] = perm1[i + 1];
            perm1[r] = first;
            count[r]--;
            if (count[r] > 0)
                break;
            r++;
        }
        permutations++;
    }
}

int main(void)
{
    int checksum, max_flips;
    fannkuch(10, &checksum, &max_flips);
    printf("%d\n%d\n", checksum, max_flips);
    return 0;
}
