#include "interface/UiComboBox.h"

#include "core/services/TextTexture.h"
#include "interface/UiContext.h"
#include "interface/UiImage.h"

#include <cstring>

namespace {

// Copies at most limit bytes of text without splitting a two-byte character.
void CopyText(char* out, size_t limit, const char* text)
{
    size_t n = 0;
    while (text != nullptr && text[n] != '\0')
    {
        // A byte of 0x80 or above starts a pair. With limit 63 and 62 bytes taken, a pair would
        // reach 64, so the loop stops at 62. A lead byte just before the terminator counts as one,
        // which keeps the scan from stepping past the end.
        const size_t step = (static_cast<unsigned char>(text[n]) >= 0x80 && text[n + 1] != '\0') ? 2 : 1;
        if (n + step > limit)
            break;
        n += step;
    }
    if (n > 0)
        std::memcpy(out, text, n);
    // The terminator may land at out[limit], so out needs limit + 1 bytes; null text gives an
    // empty string.
    out[n] = '\0';
}

} // namespace

CUiComboBox::CUiComboBox(CNodeBase* parent, int newX, int newY, int newWidth, int newLineHeight, int newSelected)
    : CUiWindow(parent), x(newX), y(newY), width(newWidth), lineHeight(newLineHeight), selected(newSelected)
{
}

CUiComboBox::~CUiComboBox()
{
    // InvalidateDeviceObjects must have run by now: deleting a CUiImage does not release its
    // texture or sprite.
    DeleteWindowImage(background);
    DeleteWindowImage(highlight);
    DeleteEntries();
}

int CUiComboBox::TextTextureWidth() const
{
    return width <= 128 ? 128 : width > 256 ? 512 : 256;
}

void CUiComboBox::AddItem(const char* text, CUiImage* icon, int32_t data)
{
    ComboEntry* entry = new ComboEntry;
    CopyText(entry->label, sizeof entry->label - 1, text);
    entry->icon = icon;
    entry->data = data;
    // The texture width is fixed here, so a later change of the box width does not reach entries
    // already added.
    entry->text = new CTextTexture(UiFontFace(), 9, 4, 0, TextTextureWidth(), 32, 0, 0);
    entries.push_back(entry);
}

int32_t CUiComboBox::InitDeviceObjects()
{
    background = CreateWindowImage(this, "combobak");
    highlight = CreateWindowImage(this, "combosel");
    for (ComboEntry* entry : entries)
        entry->text->InitDeviceObjects(UiDevice());
    return 0;
}

int32_t CUiComboBox::RestoreDeviceObjects()
{
    if (background != nullptr)
        background->RestoreDeviceObjects();
    if (highlight != nullptr)
        highlight->RestoreDeviceObjects();
    for (ComboEntry* entry : entries)
        entry->text->RestoreDeviceObjects();
    return 0;
}

int32_t CUiComboBox::InvalidateDeviceObjects()
{
    if (background != nullptr)
        background->InvalidateDeviceObjects();
    if (highlight != nullptr)
        highlight->InvalidateDeviceObjects();
    for (ComboEntry* entry : entries)
        entry->text->InvalidateDeviceObjects();
    return 0;
}

int32_t CUiComboBox::DeleteDeviceObjects()
{
    DeleteWindowImage(background);
    DeleteWindowImage(highlight);
    DeleteEntries();
    return 0;
}

void CUiComboBox::DeleteEntries()
{
    for (ComboEntry* entry : entries)
    {
        // The text texture is owned and goes with its entry; the icon is borrowed and is left to
        // its owner.
        entry->text->Destroy();
        delete entry->text;
        delete entry;
    }
    entries.clear();
}

int32_t CUiComboBox::GetSelectedData() const
{
    // Selected may be -1 or point past the list, for instance after DeleteEntries. The 0 returned
    // then looks the same as an entry whose data is 0.
    if (selected < 0 || selected >= static_cast<int32_t>(entries.size()))
        return 0;
    return entries[selected]->data;
}

void CUiComboBox::Close()
{
    hover = -1;
    open = 0;
    changed = 0;
}

void CUiComboBox::RenderSelection(int withText)
{
    if (selected >= 0 && selected < static_cast<int32_t>(entries.size()))
    {
        ComboEntry* entry = entries[selected];
        float textX = static_cast<float>(x);
        if (entry->icon != nullptr)
        {
            // The selected entry's icon is drawn in the box and again in the open list, so it is
            // moved before each draw.
            entry->icon->Move(textX, static_cast<float>(y));
            entry->icon->Render();
            textX += 12.0f;
        }
        if (withText)
            entry->text->DrawText(textX, static_cast<float>(y), 0xDEDEDE, entry->label, 0);
    }
    if (!open)
        return;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        ComboEntry* entry = entries[i];
        const float lineY = static_cast<float>(y + lineHeight * static_cast<int>(i + 1));
        const bool lit = static_cast<int32_t>(i) == hover;
        CUiImage* back = lit ? highlight : background;
        if (back != nullptr)
        {
            back->Move(static_cast<float>(x), lineY);
            // The scale is a factor, not a size: a picture of one texel covers exactly one line of
            // the box's width.
            back->SetScale(static_cast<float>(width), static_cast<float>(lineHeight));
            back->Render();
        }
        float textX = static_cast<float>(x);
        if (entry->icon != nullptr)
        {
            entry->icon->Move(textX, lineY);
            entry->icon->Render();
            textX += 12.0f;
        }
        entry->text->DrawText(textX, lineY, lit ? 0x010101 : 0xDEDEDE, entry->label, 0);
    }
}

int CUiComboBox::LineAt(POINT p) const
{
    if (lineHeight <= 0)
        return 0;
    const int line = (p.y - y) / lineHeight;
    return (line > 0 && line <= static_cast<int>(entries.size())) ? line : 0;
}

bool CUiComboBox::InListColumn(POINT p) const
{
    // The rightmost 50 pixels do not count as list: a width of 120 accepts x + 1 to x + 69.
    return x < p.x && p.x < x + width - 50;
}

bool CUiComboBox::InBoxLine(POINT p) const
{
    return x < p.x && p.x < x + width && y < p.y && p.y < y + lineHeight;
}

int CUiComboBox::WndProc(uint32_t message, uintptr_t, intptr_t lParam)
{
    const POINT p = UiMousePoint(lParam);
    const int line = LineAt(p);
    switch (message)
    {
    case WM_MOUSEMOVE:
        if (open && InListColumn(p) && line != 0)
        {
            hover = line - 1;
            return kConsumed;
        }
        return kPassed;
    case WM_LBUTTONDOWN:
        if (open)
        {
            // A press on an entry other than the selected one leaves the list open, because the
            // choice is made on release.
            if (!(InListColumn(p) && line != 0 && line - 1 != selected))
                Close();
            return kConsumed;
        }
        if (InBoxLine(p))
            Close();
        return kPassed;
    case WM_LBUTTONUP:
        if (!InListColumn(p))
            return kPassed;
        if (line != 0 && line - 1 != selected)
        {
            // While closed, the area below the box belongs to whatever lies there, so the release
            // is passed on.
            if (!open)
                return kPassed;
            selected = line - 1;
            changed = 1;
            hover = -1;
            open = 0;
            return kConsumed;
        }
        if (InBoxLine(p))
        {
            open = !open;
            return kConsumed;
        }
        return kPassed;
    default:
        return kPassed;
    }
}
