/*
 * Splits and measures a short text once, during construction, then draws it from one text object
 * per line. The balloon owns those objects: the device callbacks are passed on to them, and
 * FreeTexts destroys them on device deletion, on destruction or when a chat balloon's time runs
 * out. Draw goes through the virtual DrawAt with the stored colour, so an override of DrawAt
 * serves both calls.
 */
#include "interface/TextBalloon.h"

#include "core/services/TextLayout.h"
#include "core/services/TextTexture.h"
#include "interface/NameTagOverlay.h"
#include "interface/SystemMessageSink.h"
#include "interface/UiContext.h"

#include <cstring>

namespace {

// Copies at most limit bytes without splitting a two-byte character.
void CopyBounded(char* out, size_t limit, const char* in)
{
    size_t n = 0;
    while (in != nullptr && in[n] != '\0')
    {
        // A byte of 0x80 or more takes the next one with it: with 122 bytes accepted and a limit
        // of 123, such a pair is left out whole.
        const size_t step = (static_cast<unsigned char>(in[n]) >= 0x80 && in[n + 1] != '\0') ? 2 : 1;
        if (n + step > limit)
            break;
        n += step;
    }
    // in may be null when n is 0, and memcpy must not get a null pointer even for zero bytes.
    if (n > 0)
        std::memcpy(out, in, n);
    out[n] = '\0';
}

} // namespace

CTextBalloon::CTextBalloon(CNodeBase* parent, const char* newText, uint32_t newColour, int newFontSize,
                           int newTextureWidth, int newTextureHeight, int wrapWidth, int newFramed, int newFontFlags)
    : CNodeBase(parent), colour(newColour), framed(newFramed), fontSize(newFontSize),
      textureWidth(newTextureWidth), textureHeight(newTextureHeight), fontFlags(newFontFlags | 4)
{
    CopyBounded(text, sizeof text - 1, newText);
    // Must come last: MakeText reads the font members and the measuring reads text.
    Layout(wrapWidth);
}

CTextBalloon::~CTextBalloon()
{
    FreeTexts();
}

CTextTexture* CTextBalloon::MakeText() const
{
    return new CTextTexture(UiFontFace(), fontSize, fontFlags, 1, textureWidth, textureHeight, 0, 0);
}

void CTextBalloon::Layout(int wrapWidth)
{
    // A temporary object used only for measuring, so it needs its device objects at once; the line
    // objects get theirs through the balloon's own callbacks.
    CTextTexture* measure = MakeText();
    measure->InitDeviceObjects(UiDevice());
    measure->RestoreDeviceObjects();
    if (wrapWidth <= 0)
    {
        const SIZE extent = measure->GetTextExtent(text);
        textWidth = extent.cx;
        lineHeight = extent.cy;
        lineTexts.push_back(MakeText());
    }
    else
    {
        wrapped = 1;
        const TextWidthMeasure width = [measure](const char* line) {
            return static_cast<int>(measure->GetTextExtent(line).cx);
        };
        if (WrapTextByWidth(text, wrapWidth, lines, width) == 0)
        {
            if (CSystemMessageSink* sink = UiMessageSink())
                sink->AddMessage(kWordTooLongText, 0xFFF6, 0, nullptr, 0);
            // The lines stay as split: by any blank, or the whole text as one line.
            if (lines.empty())
                SplitTextByWidth(text, wrapWidth, lines, width);
        }
        for (const std::string& line : lines)
        {
            const SIZE extent = measure->GetTextExtent(line.c_str());
            if (extent.cx > textWidth)
            {
                // The height goes with the widest line, not the tallest; the branch below covers a
                // first line of zero width.
                textWidth = extent.cx;
                lineHeight = extent.cy;
            }
            else if (lineHeight == 0)
                lineHeight = extent.cy;
            lineTexts.push_back(MakeText());
        }
    }
    measure->Destroy();
    delete measure;
}

int32_t CTextBalloon::InitDeviceObjects()
{
    for (CTextTexture* line : lineTexts)
        line->InitDeviceObjects(UiDevice());
    return 0;
}

int32_t CTextBalloon::RestoreDeviceObjects()
{
    for (CTextTexture* line : lineTexts)
        line->RestoreDeviceObjects();
    return 0;
}

int32_t CTextBalloon::InvalidateDeviceObjects()
{
    for (CTextTexture* line : lineTexts)
        line->InvalidateDeviceObjects();
    return 0;
}

int32_t CTextBalloon::DeleteDeviceObjects()
{
    // Destroys the line objects themselves, and only Layout, run by the constructor, makes them.
    FreeTexts();
    return 0;
}

void CTextBalloon::FreeTexts()
{
    for (CTextTexture* line : lineTexts)
    {
        line->Destroy();
        delete line;
    }
    lineTexts.clear();
}

void CTextBalloon::Tick()
{
    CNodeBase::Tick();
    if (colour != kChatColour || !alive)
        return;
    lifetime -= UiFrameTime();
    if (lifetime <= 0.0f)
    {
        FreeTexts();
        // lines keeps its strings after FreeTexts, so a frame left on would still be drawn at full
        // size.
        framed = 0;
        alive = 0;
    }
}

void CTextBalloon::Draw(int x, int y)
{
    DrawAt(x, y, colour);
}

void CTextBalloon::DrawAt(int x, int y, uint32_t drawColour)
{
    const int count = wrapped ? static_cast<int>(lines.size()) : 1;
    if (framed)
    {
        frameWidth = textWidth + 4;
        frameHeight = count * (lineHeight + 2) + 4;
        // A framed balloon is centred on x and sits above y. For two lines, textWidth 60,
        // lineHeight 12 and the point (200, 100), the text origin is (170, 76), the frame 64 by 32
        // at (166, 72), and the lines start at y 74 and 88.
        x -= textWidth / 2;
        y -= count * lineHeight;
        if (g_pNameTagOverlay != nullptr)
            g_pNameTagOverlay->DrawBalloonFrame(x - 4, y - 4, frameWidth, frameHeight);
    }
    if (!wrapped)
    {
        if (!lineTexts.empty())
            lineTexts[0]->DrawText(static_cast<float>(x), static_cast<float>(y), drawColour, text, 0);
        return;
    }
    // Both sizes are checked because FreeTexts empties lineTexts but not lines.
    for (size_t i = 0; i < lines.size() && i < lineTexts.size(); ++i)
        lineTexts[i]->DrawText(static_cast<float>(x), static_cast<float>(y + static_cast<int>(i) * (lineHeight + 2) - 2),
                               drawColour, lines[i].c_str(), 0);
}
