#pragma once
// The cut texts of the lines a window draws at every frame, kept per text slot. Cutting a
// name to a width measures it once for every character cut: an unchanged line is cut once,
// not at every frame (the canvas keeps the widths themselves). A window keeps one cache
// and clears it when its fonts may have changed. Portable.
#include <map>
#include <string>

class CHudCanvas;

class CTextFitCache
{
public:
    // The longest start of the text, cut on a character boundary, no wider than maxWidth in
    // the slot's font (empty when not even one character fits). Valid until the next Fit
    // for the same slot.
    const char* Fit(CHudCanvas& canvas, int slot, const char* text, int maxWidth);
    void Clear();

private:
    struct Fitted
    {
        std::string text;
        int maxWidth = 0;
        std::string cut;
    };
    std::map<int, Fitted> fits_;
};
