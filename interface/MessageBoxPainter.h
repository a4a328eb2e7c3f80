#pragma once
// Draws the message boxes and side-panel frames that a CMessageBoxManager lays out: the
// pictures of the interface archive by entry name (made on first use, stretched to the
// size asked for) and the text lines through a text object of the owner.
#include <cstdint>
#include <map>
#include <string>

class CGameData;
class CMessageBoxManager;
class CTextTexture;
class CUiImage;

class CMessageBoxPainter
{
public:
    // archive and text are borrowed; text may be null (no lines are drawn then).
    CMessageBoxPainter(CGameData* archive, CTextTexture* text);
    ~CMessageBoxPainter();
    CMessageBoxPainter(const CMessageBoxPainter&) = delete;
    CMessageBoxPainter& operator=(const CMessageBoxPainter&) = delete;

    // Points the manager's drawing hooks at this painter.
    void Bind(CMessageBoxManager& manager);
    void DrawImage(const char* name, int x, int y, int width, int height);
    void DrawLine(const std::string& text, int x, int y, uint32_t colour, int clip);
    // Pixel width of a line with the text object (6 a byte without one).
    int Measure(const std::string& line);
    void InvalidateDeviceObjects();
    void DeleteDeviceObjects();

private:
    CUiImage* Image(const char* name);

    CGameData* archive_;
    CTextTexture* text_;
    std::map<std::string, CUiImage*> images_;
};
