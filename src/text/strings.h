// String routines shared by the program.
#pragma once

// Compare ASCII letters without regard to case, every other byte as it is. 0 when equal.
int CompareNoCase(const char* a, const char* b);
int CompareNoCaseN(const char* a, const char* b, int count);
