/* Library sort: qsort on integers and on texts, and with a comparison of pairs by their
   second element, each followed by a check of the order and a checksum. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct pair {
    int first, second;
};

static int by_value(const void *a, const void *b)
{
    int x = *(const int *)a, y = *(const int *)b;
    return (x > y) - (x < y);
}

static int by_text(const void *a, const void *b)
{
    return strcmp(*(char *const *)a, *(char *const *)b);
}

static int by_second(const void *a, const void *b)
{
    int x = ((const struct pair *)a)->second, y = ((const struct pair *)b)->second;
    return (x > y) - (x < y);
}

static int round_of_sorts(int seed)
{
    int *numbers = malloc(200000 * sizeof *numbers);
    char **texts = malloc(50000 * sizeof *texts);
    struct pair *pairs = malloc(50000 * sizeof *pairs);
    int x = seed, checksum = 0, result;
    for (int i = 0; i < 200000; i++) {
        x = (x * 125 + 3) % 4194304;
        numbers[i] = x;
    }
    for (int i = 0; i < 50000; i++) {
        char text[16];
        x = (x * 125 + 3) % 4194304;
        snprintf(text, sizeof text, "t%d", x);
        texts[i] = strdup(text);
        /* Distinct second elements, so the order is the same with or without stability. */
        pairs[i].first = i + 1;
        pairs[i].second = (i + 1) * 7919 % 50021;
    }
    qsort(numbers, 200000, sizeof *numbers, by_value);
    qsort(texts, 50000, sizeof *texts, by_text);
    qsort(pairs, 50000, sizeof *pairs, by_second);
    result = 0;
    for (int i = 1; i < 200000 && result == 0; i++) {
        if (numbers[i - 1] > numbers[i])
            result = -1;
        checksum = (int)((31LL * checksum + numbers[i]) % 1000003);
    }
    for (int i = 1; i < 50000 && result == 0; i++) {
        if (strcmp(texts[i - 1], texts[i]) > 0 || pairs[i - 1].second > pairs[i].second)
            result = -1;
        checksum = (int)((31LL * checksum + texts[i][1] + pairs[i].first) % 1000003);
    }
    for (int i = 0; i < 50000; i++)
        free(texts[i]);
    free(texts);
    free(pairs);
    free(numbers);
    return result ? result : checksum;
}

int main(void)
{
    int total = 0;
    for (int round = 1; round <= 5; round++)
        total = (total + round_of_sorts(round)) % 1000003;
    printf("%d\n", total);
    return 0;
}
