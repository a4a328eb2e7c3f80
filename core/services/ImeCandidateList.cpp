/*
 * Formats each candidate as a numbered line, has the caller draw the frame first so the text lands
 * on top of it, and skips the text where a font is null.
 */
#include "core/services/ImeCandidateList.h"

#include <cstdio>

#include "core/services/TextTexture.h"

void DrawImeCandidateList(float x, float y, const std::vector<std::string>& candidates,
                          CTextTexture* const* fonts, const ImeCandidateFrame& drawFrame) {
  if (candidates.size() < 2 || fonts == nullptr) return;
  const int lines = candidates.size() < size_t(kImeCandidateLines)
                        ? static_cast<int>(candidates.size())
                        : kImeCandidateLines;
  for (int i = 0; i < lines; ++i) {
    char line[300];
    std::snprintf(line, sizeof(line), "%d. %s", i + 1, candidates[i].c_str());
    const float top = y - 3.0f - 15.0f * static_cast<float>(i);
    const size_t length = std::char_traits<char>::length(line);
    // Width is counted in bytes: "1. abc" has 6, giving 39; a two-byte character counts twice.
    if (drawFrame) drawFrame(x, top, 6.5f * static_cast<float>(length));
    if (fonts[i] != nullptr) fonts[i]->DrawText(x, top, kImeCandidateColor, line, 0);
  }
}
