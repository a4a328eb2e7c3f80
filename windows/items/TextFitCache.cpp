#include "windows/items/TextFitCache.h"

#include "interface/HudCanvas.h"

namespace {

// Drops the text's last character, all of its bytes.
void PopCharacter(std::string& text)
{
    while (!text.empty()) {
        const unsigned char last = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((last & 0xC0) != 0x80)
            break;   // a one-byte character or the lead byte of a longer one
    }
}

} // namespace

void CTextFitCache::Clear()
{
    fits_.clear();
}

const char* CTextFitCache::Fit(CHudCanvas& canvas, int slot, const char* text, int maxWidth)
{
    const char* source = text != nullptr ? text : "";
    Fitted& known = fits_[slot];
    if (known.maxWidth == maxWidth && known.text == source && !known.text.empty())
        return known.cut.c_str();
    known.text = source;
    known.maxWidth = maxWidth;
    known.cut = source;
    int width = 0;
    while (!known.cut.empty() && (width = canvas.TextWidthInSlot(slot, known.cut.c_str())) > maxWidth)
        PopCharacter(known.cut);
    // A line measured 0 is a canvas without its font yet: it is measured again next time.
    if (!known.cut.empty() && width <= 0)
        known.text.clear();
    return known.cut.c_str();
}
