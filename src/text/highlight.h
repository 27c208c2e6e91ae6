// Writes one line of text to standard output with each token in its own colour.
#pragma once

// Draws text and ends the line with "\r\n" (after the mark 0x11 0xD9 in colour 15 when
// showLineEnd is set). An open string or block comment carries over to the next call; a call
// with reset non-zero forgets it, writes nothing and ignores every other argument.
//
// keywords holds keywordCount entries (null and empty ones are skipped); an entry "#word" is
// matched as "word" and drawn in 13, any other in keywordColour. extraAttributes is OR-ed into
// the colours of operators and keywords; ignoreCase compares keywords without regard to the case
// of ASCII letters. Returns 0.
int WriteHighlightedLine(int reset, const char* const* keywords, int keywordCount, const char* text,
                         int showLineEnd, int keywordColour, int extraAttributes, int stringColour,
                         int ignoreCase);
