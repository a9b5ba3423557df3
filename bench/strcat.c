/* String building by concatenation: a growing buffer fed with characters and pieces. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Appends single characters and short pieces to a growing buffer that starts out zeroed. The
   length is tracked explicitly and no terminator is written, so the text is not a C string. */
typedef struct {
    char *text;
    size_t length, capacity;
} buffer;

static void add(buffer *b, const char *piece, size_t n)
{
    if (b->length + n > b->capacity) {
        /* Doubling the needed size keeps reallocations rare: the capacity goes 2, 6, 14 for single
           characters. */
        b->capacity = (b->length + n) * 2;
        b->text = realloc(b->text, b->capacity);
    }
    memcpy(b->text + b->length, piece, n);
    b->length += n;
}

static int strcat_bench(int rounds, int n)
{
    int total = 0;
    for (int r = 1; r <= rounds; r++) {
        buffer s = {0};
        for (int i = 1; i <= n; i++) {
            char c = (char)('a' + (i + r) % 26);
            add(&s, &c, 1);
            if (i % 8 == 0)
                add(&s, "--", 2);
        }
        /* With n = 500 the length is 500 + 62 * 2 = 624, and the remainder keeps the index inside
           it. */
        total = (total + (int)s.length + s.text[r % s.length]) % 1000003;
        free(s.text);
    }
    return total;
}

int main(void)
{
    printf("%d\n", strcat_bench(16000, 500));
    return 0;
}
