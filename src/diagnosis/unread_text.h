// Whether a scan read a text whole: the scans stop at the first zero byte, which a text in
// UTF-16 or UTF-32, or a binary file, holds early.
#pragma once

#include <cstddef>
#include <cstdint>

// When the scan that read textLength bytes of the size bytes at text did not read them all, the
// text starts with a UTF-16 or UTF-32 byte order mark, or it looks binary, writes why into reason
// (a sentence without its end, such as "the text ends at a zero byte at offset 3; ...") and returns
// true.
bool DescribeUnreadText(const char* text, std::size_t size, std::int32_t textLength, char* reason,
                        std::size_t reasonSize);
