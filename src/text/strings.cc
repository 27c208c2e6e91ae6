#include "text/strings.h"

namespace {

int FoldCase(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

}  // namespace

int CompareNoCaseN(const char* a, const char* b, int count) {
    if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
    for (int i = 0; i < count; ++i) {
        int ca = FoldCase(static_cast<unsigned char>(a[i]));
        int cb = FoldCase(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca - cb;
        if (ca == 0) return 0;
    }
    return 0;
}

int CompareNoCase(const char* a, const char* b) {
    if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
    for (;; ++a, ++b) {
        int ca = FoldCase(static_cast<unsigned char>(*a));
        int cb = FoldCase(static_cast<unsigned char>(*b));
        if (ca != cb || ca == 0) return ca - cb;
    }
}
