/*
 * Builds and draws a flat board with a background picture, text panels that show one line at a
 * time and a row of single-character cells. AddText and SetNumberText render into textures owned
 * by the lines; Tick moves the window of scrolling panels by rewriting their texture coordinates,
 * then drops retired lines. Render draws background, panels and cells with falling depth bias,
 * since they lie in one plane. Panels must exist before their texts, which are matched by key, and
 * lineCount and currentLine have to follow every change to a panel's lines.
 */
#include "world/SignBoard.h"

#include "core/app/GameApp.h"
#include "core/services/TextTexture.h"

#include "core/services/WindowsHeaders.h"
#include <d3dx9.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

CHook<bool(const char* name, const void** data, uint32_t* size)> CSignBoard::findImage{"SignBoard.findImage"};

namespace {
// Must match SignVertex: three position floats and one texture coordinate pair.
constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_TEX1;
const int32_t kFail = int32_t(0x80004005);
constexpr float kBiasStep = 0.00005f;

void ReleaseBuffer(IDirect3DVertexBuffer9*& buffer)
{
    // Clearing the pointer makes repeated calls harmless and tells FillBuffer to create a new
    // buffer.
    if (buffer != nullptr) {
        buffer->Release();
        buffer = nullptr;
    }
}

// Bias values are handed to the device as the bits of the float.
DWORD FloatBits(float value)
{
    DWORD bits;
    // Keeps the bit pattern; a plain conversion would turn a bias such as -0.00005 into 0.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

SignLine* CurrentLine(const SignPanel* panel)
{
    if (panel->lines.empty())
        return nullptr;
    const int32_t index = panel->currentLine >= 0 && panel->currentLine < int32_t(panel->lines.size())
                              ? panel->currentLine : 0;
    return panel->lines[size_t(index)];
}
}  // namespace

CSignBoard::CSignBoard(int32_t newId, float width, float height, uint32_t colour, float x, float y, float z,
                       float angleX, float angleY, float angleZ, int32_t newTwoSided)
    : id(newId), twoSided(newTwoSided), textColour(colour)
{
    // The order top left, top right, bottom left, bottom right forms the triangle strip in
    // DrawQuad, and the edge getters read corners 0, 1 and 2, so it must not change.
    corners[0] = SignVertex{-width / 2, height / 2, 0, 0, 0};
    corners[1] = SignVertex{width / 2, height / 2, 0, 1, 0};
    corners[2] = SignVertex{-width / 2, -height / 2, 0, 0, 1};
    corners[3] = SignVertex{width / 2, -height / 2, 0, 1, 1};
    D3DXMatrixRotationX(&rotationX, angleX);
    D3DXMatrixRotationY(&rotationY, angleY);
    D3DXMatrixRotationZ(&rotationZ, angleZ);
    D3DXMatrixTranslation(&translation, x, y, z);
    // D3DX multiplies row vectors, so the leftmost matrix acts first: the board turns about its
    // own centre and only then moves to its place.
    worldMatrix = rotationX * rotationY * rotationZ * translation;
}

CSignBoard::~CSignBoard()
{
    DeleteDeviceObjects();
}

void CSignBoard::SetTextureName(const char* name)
{
    textureName = name != nullptr ? name : "";
}

bool CSignBoard::FillBuffer(IDirect3DVertexBuffer9** buffer, const SignVertex quad[4])
{
    // Creates a buffer only when there is none, so Scroll can refill the same one. If the lock
    // below fails, the buffer stays in place and releasing it is up to the caller.
    if (*buffer == nullptr &&
        (g_pD3DDevice == nullptr ||
         FAILED(g_pD3DDevice->CreateVertexBuffer(4 * sizeof(SignVertex), 0, kFvf, D3DPOOL_MANAGED, buffer, nullptr))))
        return false;
    void* bytes = nullptr;
    if (FAILED((*buffer)->Lock(0, 0, &bytes, 0)))
        return false;
    std::memcpy(bytes, quad, 4 * sizeof(SignVertex));
    (*buffer)->Unlock();
    return true;
}

SignPanel* CSignBoard::MakePanel(int32_t key, float x0, float x1, float top, float height)
{
    // top counts down from the board's upper edge while y grows upwards. On a board from 5 to -5,
    // top 2 and height 20 give y0 = 3 and y1 = -5, cut at the lower edge instead of reaching -17.
    const float y0 = Top() - std::max(top, 0.0f);
    const float y1 = std::max(y0 - height, Bottom());
    x1 = std::min(x1, Right());
    SignPanel* panel = new SignPanel;
    panel->key = key;
    panel->corners[0] = SignVertex{x0, y0, 0, 0, 0};
    panel->corners[1] = SignVertex{x1, y0, 0, 1, 0};
    panel->corners[2] = SignVertex{x0, y1, 0, 0, 1};
    panel->corners[3] = SignVertex{x1, y1, 0, 1, 1};
    if (!FillBuffer(&panel->vertexBuffer, panel->corners)) {
        ReleaseBuffer(panel->vertexBuffer);
        delete panel;
        return nullptr;
    }
    return panel;
}

void CSignBoard::AddImagePanel(int32_t key, float left, float top, float width, float height, int32_t pixelWidth,
                               int32_t pixelHeight, float scrollSpeed, int32_t mode)
{
    const float x0 = Left() + std::max(left, 0.0f);
    SignPanel* panel = MakePanel(key, x0, x0 + width, top, height);
    if (panel == nullptr)
        return;
    panel->pixelWidth = pixelWidth;
    panel->pixelHeight = pixelHeight;
    panel->scrollSpeed = scrollSpeed;
    panel->mode = mode;
    // The board owns the panel from here until DeleteDeviceObjects. A repeated key is accepted,
    // and AddText then serves both panels.
    textPanels.push_back(panel);
}

void CSignBoard::AddScrollingPanels(int32_t count, float left, float top, float width, float height,
                                    int32_t pixelWidth, int32_t pixelHeight)
{
    if (count <= 0)
        return;
    const float cellWidth = width / float(count);
    for (int32_t e = 0; e < count; ++e) {
        const float x0 = Left() + std::max(left, 0.0f) + float(e) * cellWidth;
        SignPanel* cell = MakePanel(e, x0, x0 + cellWidth, top, height);
        if (cell == nullptr)
            return;
        // Integer division drops the remainder: 64 pixels over 5 cells give 12 each.
        cell->pixelWidth = pixelWidth / count;
        cell->pixelHeight = pixelHeight;
        cells.push_back(cell);
    }
}

void CSignBoard::AddText(int32_t panelKey, const char* fontName, int fontSize, int32_t lineKey, const char* text)
{
    char shown[300];
    // Longer text is cut: 300 bytes hold the two-character prefix, 297 bytes of text and the
    // terminator.
    std::snprintf(shown, sizeof shown, "* %s", text != nullptr ? text : "");
    for (SignPanel* panel : textPanels) {
        if (panel->key != panelKey)
            continue;
        // Each matching panel gets its own line and texture, so freeing one leaves the others
        // intact. A line with the same lineKey is not replaced; the new one queues behind it.
        SignLine* line = new SignLine;
        line->texture = new CTextTexture(fontName, fontSize, 1, 0, DWORD(2 * panel->pixelWidth),
                                         DWORD(panel->pixelHeight), 0, 0);
        line->texture->InitDeviceObjects(g_pD3DDevice);
        line->width = 2 * panel->pixelWidth;
        line->height = panel->pixelHeight;
        // A scrolling line is as wide as the panel plus the measured text: 200 and 300 pixels give
        // 500. line->width must agree with the texture width, because Scroll derives the visible
        // share from it.
        if (panel->mode == 1) {
            const SIZE extent = line->texture->GetTextExtent(text != nullptr ? text : "");
            line->texture->textureWidth = DWORD(panel->pixelWidth + extent.cx);
            line->texture->textureHeight = DWORD(extent.cy);
            line->width = panel->pixelWidth + extent.cx;
            line->height = extent.cy;
        }
        line->lineKey = lineKey;
        line->texture->RestoreDeviceObjects();
        line->texture->RenderText(0, 0, shown, textColour);
        line->active = 1;
        panel->lines.push_back(line);
        ++panel->lineCount;
    }
}

// The pointer stays in the panel's list, so the caller has to erase or clear it.
void CSignBoard::FreeLine(SignLine* line)
{
    if (line->texture != nullptr) {
        line->texture->InvalidateDeviceObjects();
        line->texture->DeleteDeviceObjects();
        line->texture->Destroy();
        delete line->texture;
    }
    delete line;
}

// Removes the line at once, even while it is on show, unlike SetPanelValue with 0. In each
// matching panel only the first line with the key goes; the result is 1 if at least one was
// removed.
int CSignBoard::RemoveText(int32_t panelKey, int32_t lineKey)
{
    int removed = 0;
    for (SignPanel* panel : textPanels) {
        if (panel->key != panelKey)
            continue;
        for (size_t i = 0; i < panel->lines.size(); ++i) {
            if (panel->lines[i]->lineKey != lineKey)
                continue;
            FreeLine(panel->lines[i]);
            panel->lines.erase(panel->lines.begin() + long(i));
            --panel->lineCount;
            // The line on show stays on show; an index past the end starts again.
            if (int32_t(i) < panel->currentLine)
                --panel->currentLine;
            if (panel->currentLine >= panel->lineCount)
                panel->currentLine = 0;
            removed = 1;
            break;
        }
    }
    return removed;
}

// Zero only marks the line and leaves its removal to Purge during Tick; a nonzero value set before
// it is purged keeps it. Only the first matching line of each matching panel changes.
void CSignBoard::SetPanelValue(int32_t panelKey, int32_t lineKey, int32_t value)
{
    for (SignPanel* panel : textPanels) {
        if (panel->key != panelKey)
            continue;
        for (SignLine* line : panel->lines)
            if (line->lineKey == lineKey) {
                line->active = value;
                break;
            }
    }
}

void CSignBoard::SetNumberText(const char* fontName, int fontSize, const char* text)
{
    if (text == nullptr)
        return;
    const size_t n = cells.size();
    size_t length = std::strlen(text);
    if (length > n) {
        text += length - n;   // the last n characters
        length = n;
    }
    for (size_t i = 0; i < length; ++i) {
        // Right-aligns the text: with 5 cells, "42" goes to cells 3 and 4.
        SignPanel* cell = cells[n - length + i];
        const char character[2] = {text[i], 0};
        // A cell keeps one line and redraws its texture for each new character, so the font
        // arguments matter only for the first character a cell receives.
        if (!cell->lines.empty()) {
            cell->lines[0]->texture->RenderText(0, 0, character, textColour);
            continue;
        }
        SignLine* line = new SignLine;
        line->texture = new CTextTexture(fontName, fontSize, 0, 0, DWORD(2 * cell->pixelWidth),
                                         DWORD(cell->pixelHeight), 0, 0);
        line->texture->InitDeviceObjects(g_pD3DDevice);
        line->texture->RestoreDeviceObjects();
        line->texture->RenderText(0, 0, character, textColour);
        line->width = 2 * cell->pixelWidth;
        line->height = cell->pixelHeight;
        line->active = 1;
        cell->lines.push_back(line);
        ++cell->lineCount;
    }
}

void CSignBoard::DrawnCorners(const SignPanel& panel, SignVertex out[4])
{
    std::memcpy(out, panel.corners, sizeof panel.corners);
    // While a line enters, the window starts before the line's texture (u below 0). Texture
    // addressing would fill that part with the far end of the line (wrap) or a smear of its
    // first column (clamp), so the drawn quad starts where the line starts: the part of the
    // panel before it shows nothing, as the empty tail of the line would.
    const float left = panel.corners[0].u, right = panel.corners[1].u;
    // The second test prevents a division by zero when the window has no width, as with a panel of
    // 0 pixels.
    if (left >= 0.0f || right <= left)
        return;
    // The share of the panel lying before the line. For u from -0.3 to 0.1 it is 0.3 / 0.4 = 0.75,
    // so on a panel 4 wide the left edge moves 3 to the right. The limit of 1 keeps the quad from
    // turning over when the right edge is below 0 too.
    const float cut = std::min(1.0f, -left / (right - left));
    // Corners 0 and 2 are the left pair, each with its right partner at the next index.
    for (int i : {0, 2}) {
        const SignVertex& l = panel.corners[i];
        const SignVertex& r = panel.corners[i + 1];
        out[i].x = l.x + (r.x - l.x) * cut;
        out[i].y = l.y + (r.y - l.y) * cut;
        out[i].z = l.z + (r.z - l.z) * cut;
        out[i].u = 0.0f;
    }
}

bool CSignBoard::FillPanelBuffer(SignPanel* panel)
{
    SignVertex drawn[4];
    DrawnCorners(*panel, drawn);
    // Only the buffer gets the cut quad; the panel's corners keep the full window, so each cut
    // starts afresh.
    return FillBuffer(&panel->vertexBuffer, drawn);
}

void CSignBoard::Scroll(SignPanel* panel, float dt)
{
    if (panel->lines.empty() || panel->mode != 1 || panel->lineCount <= 0)
        return;
    // The offset counts in texture widths, so at speed 0.2 a line takes 5 seconds whatever its
    // length.
    panel->scrollOffset += dt * panel->scrollSpeed;
    const SignLine* line = CurrentLine(panel);
    // The share of the line's texture the panel shows; a line of no width shows it whole.
    const float share = line != nullptr && line->width > 0 ? float(panel->pixelWidth) / float(line->width) : 1.0f;
    const float right = std::min(panel->scrollOffset, 1.0f);
    // With 200 panel pixels on a 500 pixel line the share is 0.4, so at offset 0.1 the window runs
    // from -0.3 to 0.1.
    panel->corners[0].u = panel->corners[2].u = panel->scrollOffset - share;
    panel->corners[1].u = panel->corners[3].u = right;
    panel->corners[0].v = panel->corners[1].v = 0.0f;
    panel->corners[2].v = panel->corners[3].v = 1.0f;
    // Without a buffer, as after InvalidateDeviceObjects, the corners still advance and
    // RestoreDeviceObjects fills the new buffer from them.
    if (panel->vertexBuffer != nullptr)
        FillPanelBuffer(panel);
    if (right >= 1.0f) {
        panel->scrollOffset = 0.0f;
        panel->currentLine = (panel->currentLine + 1) % panel->lineCount;
    }
}

void CSignBoard::Purge(SignPanel* panel)
{
    const SignLine* shown = CurrentLine(panel);
    // Copied before the loop because the shown line itself may be freed there.
    const int32_t shownKey = shown != nullptr ? shown->lineKey : 0;
    for (size_t i = 0; i < panel->lines.size();) {
        SignLine* line = panel->lines[i];
        const bool onShow = shown != nullptr && line->lineKey == shownKey;
        // An inactive line on show stays until its pass ends. Scroll then resets the offset to 0
        // and, with several lines, moves on to the next, so the old line loses this protection; a
        // lone line goes because the count is 1.
        const bool keep = line->active != 0 || (onShow && (panel->scrollOffset != 0.0f || panel->lineCount > 1));
        if (keep) {
            ++i;
            continue;
        }
        FreeLine(line);
        // The next line slides into position i, so i advances only past lines that are kept.
        panel->lines.erase(panel->lines.begin() + long(i));
        --panel->lineCount;
        if (int32_t(i) < panel->currentLine)
            --panel->currentLine;
    }
    if (panel->currentLine < 0 || panel->currentLine >= panel->lineCount)
        panel->currentLine = 0;
}

void CSignBoard::Tick(float dt)
{
    for (SignPanel* panel : textPanels) {
        // Scrolling first lets a marked line whose pass ends in this tick be purged in the same
        // tick.
        Scroll(panel, dt);
        Purge(panel);
    }
}

// Relies on Render for the device check and the vertex format. Panel corners are in board
// coordinates, so one world matrix serves every quad.
void CSignBoard::DrawQuad(IDirect3DVertexBuffer9* buffer, IDirect3DTexture9* image, float bias)
{
    IDirect3DDevice9* device = g_pD3DDevice;
    device->SetRenderState(D3DRS_SLOPESCALEDEPTHBIAS, FloatBits(0.0f));
    device->SetRenderState(D3DRS_DEPTHBIAS, FloatBits(bias));
    device->SetTexture(0, image);
    device->SetTransform(D3DTS_WORLD, &worldMatrix);
    device->SetStreamSource(0, buffer, 0, sizeof(SignVertex));
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
}

void CSignBoard::Render(float* depthBias)
{
    IDirect3DDevice9* device = g_pD3DDevice;
    if (device == nullptr || depthBias == nullptr)
        return;
    device->SetRenderState(D3DRS_CULLMODE, twoSided ? D3DCULL_NONE : D3DCULL_CCW);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetFVF(kFvf);
    // Each drawn layer lowers the caller's value, which carries on to whatever is drawn next with
    // it. From 0, a background and two filled panels end at -0.00015 and the cells use -0.0002; a
    // panel without lines takes no step.
    if (vertexBuffer != nullptr) {
        *depthBias -= kBiasStep;
        DrawQuad(vertexBuffer, texture, *depthBias);
    }
    for (SignPanel* panel : textPanels) {
        if (panel->lines.empty() || panel->vertexBuffer == nullptr)
            continue;
        *depthBias -= kBiasStep;
        const SignLine* line = CurrentLine(panel);
        DrawQuad(panel->vertexBuffer, line != nullptr && line->texture != nullptr ? line->texture->texture : nullptr,
                 *depthBias);
    }
    *depthBias -= kBiasStep;
    // Cells made by one AddScrollingPanels call lie side by side, so a single step serves them
    // all.
    for (SignPanel* cell : cells) {
        if (cell->lines.empty() || cell->vertexBuffer == nullptr)
            continue;
        const SignLine* line = CurrentLine(cell);
        DrawQuad(cell->vertexBuffer, line != nullptr && line->texture != nullptr ? line->texture->texture : nullptr,
                 *depthBias);
    }
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}

int32_t CSignBoard::RestoreDeviceObjects()
{
    if (!FillBuffer(&vertexBuffer, corners)) {
        ReleaseBuffer(vertexBuffer);
        if (g_pGameApp != nullptr)
            g_pGameApp->FatalResourceError(5);
        return kFail;
    }
    const void* data = nullptr;
    uint32_t size = 0;
    // An unset hook, a failed lookup or null data is no error and leaves the board without a
    // picture; image bytes that cannot be turned into a texture end in kFail.
    if (texture == nullptr && findImage != nullptr && findImage(textureName.c_str(), &data, &size) &&
        data != nullptr) {
        if (FAILED(D3DXCreateTextureFromFileInMemoryEx(g_pD3DDevice, data, size, D3DX_DEFAULT, D3DX_DEFAULT,
                                                       D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                                       D3DX_FILTER_NONE, D3DX_DEFAULT, 0, nullptr, nullptr,
                                                       &texture))) {
            texture = nullptr;
            ReleaseBuffer(vertexBuffer);
            return kFail;
        }
    }
    // Filling through FillPanelBuffer keeps the cut of a line that was still entering.
    for (std::vector<SignPanel*>* list : {&textPanels, &cells})
        for (SignPanel* panel : *list)
            if (!FillPanelBuffer(panel))
                return kFail;
    return 0;
}

// Panels, corners and lines stay, so RestoreDeviceObjects can fill new buffers from them.
int32_t CSignBoard::InvalidateDeviceObjects()
{
    for (std::vector<SignPanel*>* list : {&textPanels, &cells})
        for (SignPanel* panel : *list) {
            ReleaseBuffer(panel->vertexBuffer);
            for (SignLine* line : panel->lines)
                if (line->texture != nullptr)
                    line->texture->InvalidateDeviceObjects();
        }
    ReleaseBuffer(vertexBuffer);
    if (texture != nullptr) {
        texture->Release();
        texture = nullptr;
    }
    return 0;
}

// Goes further than InvalidateDeviceObjects: panels and lines are deleted too, so the board needs
// its panels and texts added again. Emptied lists and null pointers let the destructor call this
// after an explicit call without freeing anything twice.
int32_t CSignBoard::DeleteDeviceObjects()
{
    for (std::vector<SignPanel*>* list : {&textPanels, &cells}) {
        for (SignPanel* panel : *list) {
            ReleaseBuffer(panel->vertexBuffer);
            for (SignLine* line : panel->lines)
                FreeLine(line);
            panel->lines.clear();
            delete panel;
        }
        list->clear();
    }
    ReleaseBuffer(vertexBuffer);
    if (texture != nullptr) {
        texture->Release();
        texture = nullptr;
    }
    return 0;
}
