/*
 * Gives a message box manager its drawing: after Bind, the manager's picture, text and measuring
 * hooks land here. A picture is looked up by name in the archive on first use, kept in a map that
 * owns it, and scaled anew at each draw. Invalidating keeps the map, and a picture left without a
 * texture is restored by its next draw; deleting empties the map, so later draws build the
 * pictures again.
 */
#include "interface/MessageBoxPainter.h"

#include "core/services/GameData.h"
#include "core/services/GameDataEntry.h"
#include "core/services/TextTexture.h"
#include "interface/MessageBoxManager.h"
#include "interface/UiImage.h"

CMessageBoxPainter::CMessageBoxPainter(CGameData* archive, CTextTexture* text)
    : archive_(archive), text_(text)
{
}

CMessageBoxPainter::~CMessageBoxPainter()
{
    DeleteDeviceObjects();
}

void CMessageBoxPainter::Bind(CMessageBoxManager& manager)
{
    // The hooks hold this painter by plain pointer and nothing here unsets them, so it must
    // outlive their last call.
    manager.drawImage = [this](const char* name, int x, int y, int width, int height) {
        DrawImage(name, x, y, width, height);
    };
    manager.drawText = [this](const std::string& text, int x, int y, uint32_t colour, int clip) {
        DrawLine(text, x, y, colour, clip);
    };
    manager.measureText = [this](const std::string& line) { return Measure(line); };
}

CUiImage* CMessageBoxPainter::Image(const char* name)
{
    const auto found = images_.find(name);
    if (found != images_.end())
        return found->second;
    CGameDataEntry* entry = archive_ != nullptr ? archive_->Find(name) : nullptr;
    CUiImage* image = nullptr;
    if (entry != nullptr) {
        image = new CUiImage;
        image->SetData(entry->data, entry->size);
        // A picture that fails here is freed and stored as null, so it is not tried again until
        // DeleteDeviceObjects.
        if (image->RestoreDeviceObjects() != 0) {
            image->DeleteDeviceObjects();
            delete image;
            image = nullptr;
        }
    }
    images_[name] = image;    // a missing picture is looked for once
    return image;
}

void CMessageBoxPainter::DrawImage(const char* name, int x, int y, int width, int height)
{
    CUiImage* image = Image(name);
    if (image == nullptr || (image->texture == nullptr && image->RestoreDeviceObjects() != 0) ||
        image->width <= 0 || image->height <= 0)
        return;
    // A 20-pixel picture asked for at width 50 gets scale 2.5; zero or less keeps its own size.
    image->SetScale(width > 0 ? float(width) / float(image->width) : 1.0f,
                    height > 0 ? float(height) / float(image->height) : 1.0f);
    image->Move(float(x), float(y));
    image->Render();
}

void CMessageBoxPainter::DrawLine(const std::string& text, int x, int y, uint32_t colour, int)
{
    // The colour's top byte is forced to full alpha: 0xDEDEDE is drawn as 0xFFDEDEDE. The clip
    // argument is ignored.
    if (text_ != nullptr && !text.empty())
        text_->DrawText(float(x), float(y), 0xFF000000 | colour, text.c_str(), 0);
}

int CMessageBoxPainter::Measure(const std::string& line)
{
    if (text_ == nullptr)
        return int(line.size()) * 6;
    return int(text_->GetTextExtent(line.c_str()).cx);
}

void CMessageBoxPainter::InvalidateDeviceObjects()
{
    for (auto& entry : images_)
        if (entry.second != nullptr)
            entry.second->InvalidateDeviceObjects();
}

void CMessageBoxPainter::DeleteDeviceObjects()
{
    for (auto& entry : images_)
        if (entry.second != nullptr) {
            entry.second->DeleteDeviceObjects();
            delete entry.second;
        }
    // Drops the freed pointers, so the destructor's repeat call finds nothing to delete twice.
    images_.clear();
}
