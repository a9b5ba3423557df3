/* Binary trees: allocation and traversal of many short-lived trees. */
#include <stdio.h>
#include <stdlib.h>

/* Builds complete binary trees by recursion, counts their nodes and frees them, so the time goes
   to malloc, free and following pointers. One deep tree is made and dropped first, a second stays
   alive while many shallower ones come and go. A node has two children or none, which is why check
   and release test only left. */
typedef struct node {
    struct node *left, *right;
} node;

static node *make(int depth)
{
    node *t = malloc(sizeof *t);
    if (depth == 0) {
        t->left = t->right = NULL;
    } else {
        t->left = make(depth - 1);
        t->right = make(depth - 1);
    }
    return t;
}

static int check(const node *t)
{
    if (!t->left)
        return 1;
    return 1 + check(t->left) + check(t->right);
}

static void release(node *t)
{
    if (t->left) {
        release(t->left);
        release(t->right);
    }
    free(t);
}

int main(void)
{
    int max_depth = 15, min_depth = 4;
    node *stretch = make(max_depth + 1);
    printf("%d %d\n", max_depth + 1, check(stretch));
    release(stretch);
    node *long_lived = make(max_depth);
    for (int depth = min_depth; depth <= max_depth; depth += 2) {
        /* Keeps the work per depth about equal: depth 4 makes 1 << 15 = 32768 trees of 31 nodes,
           depth 14 makes 1 << 5 = 32 trees of 32767. */
        int iterations = 1 << (max_depth - depth + min_depth);
        int sum = 0;
        for (int i = 1; i <= iterations; i++) {
            node *t = make(depth);
            sum += check(t);
            release(t);
        }
        printf("%d %d %d\n", iterations, depth, sum);
    }
    printf("%d %d\n", max_depth, check(long_lived));
    release(long_lived);
    return 0;
}
