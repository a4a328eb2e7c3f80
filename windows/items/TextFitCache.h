#pragma once
// The widths and cut texts of the lines a window draws at every frame, kept per text slot.
// A width asks the slot's font (a GDI measure under Direct3D), and cutting a name to a width
// measures it once for every character cut: an unchanged line is measured once, not at
// every frame. A window keeps one cache and clears it when its fonts may have changed.
// Portable.
#include <map>
#include <string>

class CHudCanvas;

class CTextFitCache
{
public:
    // The text's width in the slot's font.
    int Width(CHudCanvas& canvas, int slot, const char* text);
    // The longest start of the text, cut on a character boundary, no wider than maxWidth in
    // the slot's font (empty when not even one character fits). Valid until the next Fit
    // for the same slot.
    const char* Fit(CHudCanvas& canvas, int slot, const char* text, int maxWidth);
    void Clear();

private:
    struct Measured
    {
        std::string text;
        int width = 0;
    };
    struct Fitted
    {
        std::string text;
        int maxWidth = 0;
        std::string cut;
    };
    std::map<int, Measured> widths_;
    std::map<int, Fitted> fits_;
};
