/* Count the words of standard input. */
#include <ctype.h>
#include <stdio.h>

int main(void) {
    long words = 0;
    int c, inWord = 0;
    while ((c = getchar()) != EOF) {
        if (isspace(c)) {
            inWord = 0;
        } else if (!inWord) {
            inWord = 1;
            words++;
        }
    }
    printf("%ld words\n", words);
    return 0;
}
