/* The baseline of the console-program benchmarks: creates each named file anew and writes it with the given
   number of bytes, as the least any program that leaves those files behind has to do.
   Usage: writefiles path size [path size ...] */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv)
{
    static unsigned char data[1 << 16];
    memset(data, 0x5A, sizeof data);
    for (int i = 1; i + 1 < argc; i += 2) {
        remove(argv[i]); /* created anew, as a program that replaces its old output does */
        FILE* f = fopen(argv[i], "wb");
        if (f == NULL)
            return 1;
        long left = atol(argv[i + 1]);
        while (left > 0) {
            size_t piece = left < (long)sizeof data ? (size_t)left : sizeof data;
            if (fwrite(data, 1, piece, f) != piece)
                return 1;
            left -= (long)piece;
        }
        if (fclose(f) != 0)
            return 1;
    }
    return 0;
}
