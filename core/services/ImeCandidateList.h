// Draws the input method's candidate page next to the field that has the
// keyboard: numbered lines upward from (x, y), each on a background frame that
// the caller draws (the application picks the frame by which input owns the list).
#pragma once

#include <functional>
#include <string>
#include <vector>

class CTextTexture;

// Frame behind one line: left, top and width in pixels.
typedef std::function<void(float x, float y, float width)> ImeCandidateFrame;

// At most this many lines are drawn, one per font.
constexpr int kImeCandidateLines = 10;
// Text colour of the candidate lines (GDI colour value).
constexpr unsigned long kImeCandidateColor = 0xDEDEDE;

// Draws nothing unless the page holds at least two candidates. Line i (from 0)
// shows "i+1. candidate" at y - 3 - 15 x i with fonts[i]; fonts holds
// kImeCandidateLines text objects.
void DrawImeCandidateList(float x, float y, const std::vector<std::string>& candidates,
                          CTextTexture* const* fonts, const ImeCandidateFrame& drawFrame);
