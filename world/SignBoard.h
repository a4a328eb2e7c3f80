#pragma once
// A sign board standing in a city: a flat textured board with text panels whose lines
// scroll through them one after another and a row of character cells showing a number
// right-aligned. Its owner adds the panels, feeds texts and numbers, ticks it and draws it
// with a shared depth-bias value that every drawn layer lowers.
#include "world/Hook.h"

#include "core/services/WindowsHeaders.h"
#include <d3d9.h>
#include <d3dx9math.h>

#include <cstdint>
#include <string>
#include <vector>

class CTextTexture;

// One line of a panel: its own text texture and size.
struct SignLine {
    CTextTexture* texture = nullptr;
    int32_t width = 0;      // pixels: the panel's window + the text (mode 1)
    int32_t height = 0;
    int32_t lineKey = 0;
    int32_t active = 1;     // 0 marks the line for removal
};

struct SignVertex {
    float x, y, z;
    float u, v;
};
static_assert(sizeof(SignVertex) == 20, "sign vertex size");

struct SignPanel {
    int32_t key = 0;
    SignVertex corners[4] = {};
    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    std::vector<SignLine*> lines;
    float scrollSpeed = 0.0f;   // texture widths per second
    float scrollOffset = 0.0f;  // right edge of the visible window, 0..1
    int32_t pixelWidth = 0;
    int32_t pixelHeight = 0;
    int32_t lineCount = 0;
    int32_t currentLine = 0;
    int32_t mode = 0;           // 1: lines scroll and are sized to their text
};

class CSignBoard {
public:
    CSignBoard(int32_t id, float width, float height, uint32_t textColour, float x, float y, float z, float angleX,
               float angleY, float angleZ, int32_t twoSided);
    virtual ~CSignBoard();

    void SetTextureName(const char* name);
    void AddImagePanel(int32_t key, float left, float top, float width, float height, int32_t pixelWidth,
                       int32_t pixelHeight, float scrollSpeed, int32_t mode);
    void AddScrollingPanels(int32_t count, float left, float top, float width, float height, int32_t pixelWidth,
                            int32_t pixelHeight);
    void AddText(int32_t panelKey, const char* fontName, int fontSize, int32_t lineKey, const char* text);
    int RemoveText(int32_t panelKey, int32_t lineKey);
    void SetPanelValue(int32_t panelKey, int32_t lineKey, int32_t value);
    void SetNumberText(const char* fontName, int fontSize, const char* text);
    void Tick(float dt);
    void Render(float* depthBias);

    int32_t RestoreDeviceObjects();
    int32_t InvalidateDeviceObjects();
    int32_t DeleteDeviceObjects();

    // The panel's quad as drawn: its corners, with the part of the window that lies before
    // the line's start (u below 0, while a line enters) cut off.
    static void DrawnCorners(const SignPanel& panel, SignVertex out[4]);

    // The background image bytes of an entry of the main interface's image archive (false:
    // the board stays untextured).
    static CHook<bool(const char* name, const void** data, uint32_t* size)> findImage;

    int32_t id = 0;
    int32_t twoSided = 0;
    uint32_t textColour = 0;
    SignVertex corners[4] = {};
    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    IDirect3DTexture9* texture = nullptr;
    D3DXMATRIX worldMatrix;
    D3DXMATRIX translation, rotationX, rotationY, rotationZ;
    std::vector<SignPanel*> textPanels;
    std::vector<SignPanel*> cells;
    std::string textureName;

private:
    float Left() const { return corners[0].x; }
    float Right() const { return corners[1].x; }
    float Top() const { return corners[0].y; }
    float Bottom() const { return corners[2].y; }
    // The panel quad from its edges, its buffer made; null when the buffer fails.
    SignPanel* MakePanel(int32_t key, float x0, float x1, float top, float height);
    static bool FillBuffer(IDirect3DVertexBuffer9** buffer, const SignVertex corners[4]);
    static void FreeLine(SignLine* line);
    static void Scroll(SignPanel* panel, float dt);
    // Fills the panel's buffer with the quad as drawn (see DrawnCorners).
    static bool FillPanelBuffer(SignPanel* panel);
    static void Purge(SignPanel* panel);
    void DrawQuad(IDirect3DVertexBuffer9* buffer, IDirect3DTexture9* image, float bias);
};
