#pragma once
// The creation window's canvas on Direct3D: image controls over the entries of its
// archive and text objects of the window's fonts, restored with the device.
#include "frontend/CharacterCreateCanvas.h"

#include <map>
#include <memory>
#include <string>

class CGameData;
class CTextTexture;
class CUiImage;

class CCharacterCreateImageCanvas : public CCharacterCreateCanvas
{
public:
    explicit CCharacterCreateImageCanvas(CGameData* archive);
    ~CCharacterCreateImageCanvas() override;

    int ScreenWidth() const override;
    int ScreenHeight() const override;
    bool CreateImage(const char* name, bool optional) override;
    bool HasImage(const char* name) const override;
    void DrawImage(const char* name, float x, float y, float scaleX) override;
    void CreateText(int slot, int pointSize, int fontFlags, int outline, int width, int height) override;
    void DrawTextLine(int slot, int x, int y, const char* text, uint32_t colour) override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;

    // The factory the application and the tests install in g_characterCreateCanvasFactory.
    static std::unique_ptr<CCharacterCreateCanvas> Make(CGameData* archive);

private:
    CGameData* archive_;
    std::map<std::string, CUiImage*> images_;   // null: a mandatory picture without entry
    std::map<int, CTextTexture*> texts_;
};
