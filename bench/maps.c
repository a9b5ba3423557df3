/* Maps: a table of integer keys and a table of word counts: inserting, looking up present
   and absent keys, updating, removing and counting, with a checksum of what was found. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Integer keys to integer values: open addressing, at most half full. */
struct int_map {
    int *keys, *values;
    /* Needed because 0 is a possible key, so a zeroed key can't mark a free slot. */
    char *used;
    /* Slots minus one. Masking wraps an index correctly only when the number of slots is a power
       of two. */
    unsigned mask;
};

static unsigned int_home(int key, unsigned mask)
{
    return ((unsigned)key * 2654435761u) & mask;
}

static void int_map_init(struct int_map *m, unsigned slots)
{
    m->keys = calloc(slots, sizeof *m->keys);
    m->values = calloc(slots, sizeof *m->values);
    m->used = calloc(slots, 1);
    m->mask = slots - 1;
}

static void int_map_put(struct int_map *m, int key, int value)
{
    unsigned i = int_home(key, m->mask);
    /* Stops at the key itself or at the first free slot, so one loop serves both inserting and
       overwriting. It ends only because free slots remain: at most 200000 of the 524288 are
       filled. */
    while (m->used[i] && m->keys[i] != key)
        i = (i + 1) & m->mask;
    m->used[i] = 1;
    m->keys[i] = key;
    m->values[i] = value;
}

static int int_map_get(const struct int_map *m, int key, int fallback)
{
    unsigned i = int_home(key, m->mask);
    /* A free slot proves the key absent, which holds because entries are not removed singly from
       this map. */
    while (m->used[i]) {
        if (m->keys[i] == key)
            return m->values[i];
        i = (i + 1) & m->mask;
    }
    return fallback;
}

static void int_map_free(struct int_map *m)
{
    free(m->keys);
    free(m->values);
    free(m->used);
}

/* Words to counts: chained buckets, so that removal is simple. */
struct word {
    struct word *next;
    int count;
    char text[16];
};

#define WORD_BUCKETS 32768
static struct word *buckets[WORD_BUCKETS];

static unsigned word_hash(const char *s)
{
    unsigned h = 5381;
    while (*s)
        h = h * 33 + (unsigned char)*s++;
    return h & (WORD_BUCKETS - 1);
}

/* Returns the link that points to the matching word, or the null link at the end of its chain. The
   caller can thus insert or unlink by storing through it, without tracking the previous word. */
static struct word **word_slot(const char *text)
{
    struct word **p = &buckets[word_hash(text)];
    while (*p && strcmp((*p)->text, text) != 0)
        p = &(*p)->next;
    return p;
}

static int round_of_maps(int seed)
{
    struct int_map numbers;
    int x = seed, checksum = 0, count = 0;
    char key[16];
    int_map_init(&numbers, 1 << 19);
    for (int i = 1; i <= 200000; i++) {
        x = (x * 125 + 3) % 4194304;
        int_map_put(&numbers, x, i);
    }
    /* Replays the key sequence from the seed. The generator repeats only after 4194304 steps, so
       the first 200000 lookups find their keys and the other 200000 get the fallback 0. */
    x = seed;
    for (int i = 1; i <= 400000; i++) {
        x = (x * 125 + 3) % 4194304;
        checksum = (checksum + int_map_get(&numbers, x, 0)) % 1000003;
    }
    for (int i = 1; i <= 100000; i++) {
        x = (x * 125 + 3) % 4194304;
        snprintf(key, sizeof key, "w%d", x % 20000);
        struct word **p = word_slot(key);
        /* A new word comes zeroed from calloc, so its next ends the chain and its count starts at
           0 before the increment below. */
        if (!*p) {
            *p = calloc(1, sizeof **p);
            strcpy((*p)->text, key);
            count++;
        }
        (*p)->count++;
    }
    for (int i = 0; i <= 19998; i += 2) {
        snprintf(key, sizeof key, "w%d", i);
        struct word **p = word_slot(key);
        if (*p) {
            /* The successor must be read from the word before the word is freed. */
            struct word *gone = *p;
            *p = gone->next;
            free(gone);
            count--;
        }
    }
    for (int i = 1; i <= 19999; i += 2) {
        snprintf(key, sizeof key, "w%d", i);
        struct word **p = word_slot(key);
        checksum = (int)(((long long)checksum * 7 + (*p ? (*p)->count : 0)) % 1000003);
    }
    /* The buckets are shared by all rounds, so words left here would add their counts to the next
       round. */
    for (int b = 0; b < WORD_BUCKETS; b++) {
        while (buckets[b]) {
            struct word *gone = buckets[b];
            buckets[b] = gone->next;
            free(gone);
        }
    }
    int_map_free(&numbers);
    return (checksum + count) % 1000003;
}

int main(void)
{
    int total = 0;
    for (int round = 1; round <= 3; round++)
        total = (int)(((long long)total * 31 + round_of_maps(round)) % 1000003);
    printf("%d\n", total);
    return 0;
}
