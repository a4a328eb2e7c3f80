#pragma once
// A short text shown over something: a unit's name tag, a chat balloon that disappears
// after 5 seconds (colour 0xFEFEFE), a private shop's sign. One text object per line,
// optionally wrapped to a pixel width and drawn on the name-tag overlay's balloon frame.
// The owner computes the point each frame and calls Draw or DrawAt.
#include "world/NodeBase.h"

#include <string>
#include <vector>

class CTextTexture;

class CTextBalloon : public CNodeBase
{
public:
    static constexpr uint32_t kChatColour = 0xFEFEFE;
    static constexpr const char* kWordTooLongText = "Some words are too long.";

    // The text is cut to 123 bytes, never inside a two-byte character.
    CTextBalloon(CNodeBase* parent, const char* text, uint32_t colour, int fontSize, int textureWidth,
                 int textureHeight, int wrapWidth, int framed, int fontFlags);
    ~CTextBalloon() override;

    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    // Ages a chat balloon by the frame time; at 0 it frees its text and dies.
    void Tick() override;
    virtual void DrawAt(int x, int y, uint32_t colour);
    virtual void Draw(int x, int y);

    char text[124] = {};
    std::vector<CTextTexture*> lineTexts;
    float lifetime = 5.0f;
    uint32_t colour = 0;
    std::vector<std::string> lines;
    int32_t wrapped = 0;
    int32_t framed = 0;
    int32_t fontSize = 0;
    int32_t textureWidth = 0, textureHeight = 0;
    int32_t textWidth = 0;
    int32_t lineHeight = 0;
    int32_t frameWidth = 0, frameHeight = 0;
    int32_t fontFlags = 0;

private:
    CTextTexture* MakeText() const;
    void Layout(int wrapWidth);
    void FreeTexts();
};
