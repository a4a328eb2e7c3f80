/*
 * Writes the back buffer to disk as a BMP and then reopens the file to append fixed-size trailer
 * records. SaveScreenshotFile does both steps, using HeaderTextNow for the first record and
 * AppendRecord to encode and write each one. LoadScreenshotPad supplies the pad those records
 * need; without it the image is still saved.
 */
#include "core/services/ScreenshotSaver.h"

#include "core/services/WindowsHeaders.h"
#include <d3dx9.h>

#include <cstdio>
#include <ctime>

#include "core/services/KeySettings.h"
#include "core/services/Screenshot.h"

namespace
{
std::string HeaderTextNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_s(&local, &now);
    // tm counts months from 0 and years from 1900, hence the two additions.
    return ScreenshotHeaderText(local.tm_mon + 1, local.tm_mday, local.tm_year + 1900, local.tm_hour,
                                local.tm_min, local.tm_sec);
}

bool AppendRecord(std::FILE* file, const char* text, const std::vector<uint8_t>& pad)
{
    uint8_t record[kScreenshotRecordSize];
    if (!EncodeTrailerRecord(text, pad, record))
        return false;
    return std::fwrite(record, 1, sizeof record, file) == sizeof record;
}
}  // namespace

ScreenshotResult SaveScreenshotFile(IDirect3DDevice9* device, const char* fileName,
                                    const std::vector<std::string>* chatLines, const std::vector<uint8_t>& pad)
{
    if (device == nullptr || fileName == nullptr)
        return ScreenshotResult::NotSaved;
    IDirect3DSurface9* backBuffer = nullptr;
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)) || backBuffer == nullptr)
        return ScreenshotResult::NotSaved;
    const HRESULT saved = D3DXSaveSurfaceToFileA(fileName, D3DXIFF_BMP, backBuffer, nullptr, nullptr);
    // GetBackBuffer added a reference; it is released before the result is tested so that a failed
    // save does not keep it.
    backBuffer->Release();
    if (FAILED(saved))
        return ScreenshotResult::NotSaved;

    if (chatLines == nullptr || pad.size() != kScreenshotRecordSize)
        return ScreenshotResult::SavedBare;
    // "r+b" opens only a file that exists: the one just written.
    std::FILE* file = std::fopen(fileName, "r+b");
    if (file == nullptr)
        return ScreenshotResult::SavedBare;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const std::string header = HeaderTextNow();
    ok = ok && AppendRecord(file, header.c_str(), pad);
    for (size_t i = 0; ok && i < chatLines->size(); ++i)
        ok = AppendRecord(file, (*chatLines)[i].c_str(), pad);
    // The file is closed even after a failed write, and a failed close counts too, since buffered
    // bytes may reach the disk only then.
    ok = (std::fclose(file) == 0) && ok;
    return ok ? ScreenshotResult::SavedWithTrailer : ScreenshotResult::SavedBare;
}

std::vector<uint8_t> LoadScreenshotPad()
{
    std::vector<uint8_t> pad;
    if (!CKeySettings::Global().GetBytes(kScreenshotPadKey, kScreenshotRecordSize, &pad))
        pad.clear();
    return pad;
}
