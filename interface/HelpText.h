#pragma once
// The help window's decisions that need no device: the help text cut into lines, the
// random line it prints, which tip page shows and where the tip's close area lies.
// Portable: no Windows header; built natively and fuzzed.
#include <cstddef>
#include <string>
#include <vector>

// A help line keeps at most this many bytes, never ending inside a two-byte character.
constexpr size_t kHelpLineLimit = 1023;

// Cuts the text into lines: a line ends at a CR or LF byte, which is dropped, and empty
// lines are skipped (so CR LF pairs give no empty line); a zero byte ends a line too.
std::vector<std::string> SplitHelpLines(const char* data, size_t size);

// The number of bytes of `text` (length bytes) kept under `limit`, ending on a character
// boundary (a byte of 0x80 or more starts a two-byte character).
size_t CutOnCharacterBoundary(const char* text, size_t length, size_t limit);

// The index of the random help line from a draw in [1, lineCount): always between 1 and
// lineCount - 1 whatever the draw (line 0 is the first-entry line); -1 with fewer than two
// lines.
int HelpLineFromDraw(int lineCount, float draw);

// Tip pages show only to characters of levels 1 to 11.
bool HelpPagesShownAtLevel(int level);

// The pages' flags from the two tip flags (0 bonus stats, 1 new mission): pending[i] is
// set when the tip flag is on at a level that shows pages; the return is the one active
// page (page 0 first) or -1.
int ChooseHelpPage(int level, int bonusTip, int missionTip, int pending[2]);

// The close area right of the tip rectangle (strict bounds).
bool InHelpCloseArea(int tipX, int tipY, int tipWidth, int x, int y);
