#pragma once
// Cutting text into lines and pieces for fixed-width windows, and small text helpers.
// Texts are zero-terminated byte strings; a byte of 0x80 or more starts a two-byte
// character, which is never cut. Colour escapes (a backslash and one of the letters
// a b c e g m q r w y) carry over line breaks. Portable: no Windows header; widths come
// from a measure the caller passes (the text texture's GetTextExtent in the client).
#include <functional>
#include <string>
#include <vector>

typedef std::vector<std::string> TextList;

// Width in pixels of a zero-terminated text in some font; escapes are not counted.
typedef std::function<int(const char* text)> TextWidthMeasure;

// The next character after the one at text (one or two bytes; never past the zero).
const char* NextTextCharacter(const char* text);

// Appends the text in pieces shorter than limit bytes (the last piece may have exactly
// limit bytes). Texts up to 2,047 bytes.
void SplitTextByLength(const char* text, int limit, TextList& list);

// As SplitTextByLength, except that with mode 8 the first piece ends right after the
// first ']' met before the limit.
void SplitTextAt(const char* text, int mode, int limit, TextList& list);

// Breaks anywhere between characters into lines narrower than width. Returns 0 (and
// appends nothing) when more than 100 lines would be needed.
int SplitTextByWidth(const char* text, int width, TextList& list, const TextWidthMeasure& measure);

// Breaks before a space or '!' into lines narrower than width. Returns 0 (appending
// nothing) when more than 100 lines would be needed or a word is wider than width.
int WrapTextByWidth(const char* text, int width, TextList& list, const TextWidthMeasure& measure);

// The end of a one-line text that is narrower than width: whole characters (never half of
// a two-byte one) are dropped from the front until the rest fits, so that a typed line's
// cursor stays in view; the whole text when it fits already.
std::string TextTailWithin(const char* text, int width, const TextWidthMeasure& measure);

// Mode 1 removes punctuation (bytes 33-47, 58-64, 91-96, 123-126) in place and returns
// the number of bytes removed; other modes remove nothing. Texts up to 255 bytes.
int StripSpecialCharacters(int mode, char* text);

// Writes the number text into out with the separator between groups of groupSize
// digits of the integer part. out holds at least len + len / groupSize + 1 bytes;
// groupSize 0 leaves out untouched.
void GroupDigits(char* out, const char* number, int groupSize, char separator);
