/* Line input: reads the text file named on the command line line by line; counts lines and characters. */
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv)
{
    FILE *f;
    char *line = NULL;
    size_t size = 0;
    ssize_t n;
    long lines = 0, chars = 0, checksum = 0;

    if (argc < 2 || !(f = fopen(argv[1], "r")))
        return 1;
    while ((n = getline(&line, &size, f)) > 0) {
        lines++;
        chars += n;
        checksum = (checksum * 31 + (unsigned char)line[0]) % 1000003;
    }
    fclose(f);
    free(line);
    printf("%ld %ld %ld\n", lines, chars, checksum);
    return 0;
}
