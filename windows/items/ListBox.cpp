#include "windows/items/ListBox.h"

#include "core/TextTexture.h"
#include "interface/UiContext.h"
#include "interface/UiImage.h"

#include <cstdio>

CListBox::CListBox(CNodeBase* parent, CGameData* archive) : CUiWindow(parent)
{
    archive_ = archive;
}

CListBox::~CListBox()
{
    ReleasePictures();
}

void CListBox::ReleasePictures()
{
    for (CUiImage** image : {&background, &highlight, &thumb})
    {
        if (*image != nullptr)
            (*image)->InvalidateDeviceObjects();
        DeleteWindowImage(*image);
    }
    if (text != nullptr)
    {
        text->Destroy();
        delete text;
        text = nullptr;
    }
}

void CListBox::SetImageNames(const char* backgroundPicture, const char* highlightPicture, const char* thumbPicture)
{
    std::snprintf(backgroundName, sizeof backgroundName, "%s", backgroundPicture != nullptr ? backgroundPicture : "");
    std::snprintf(highlightName, sizeof highlightName, "%s", highlightPicture != nullptr ? highlightPicture : "");
    std::snprintf(thumbName, sizeof thumbName, "%s", thumbPicture != nullptr ? thumbPicture : "");
}

int32_t CListBox::InitDeviceObjects()
{
    ReleasePictures();
    background = CreateWindowImage(this, backgroundName);
    highlight = CreateWindowImage(this, highlightName);
    thumb = CreateWindowImage(this, thumbName);
    text = new CTextTexture(UiFontFace(), 9, 4, 1, 202, 32, 0, 0);
    text->InitDeviceObjects(UiDevice());
    return 0;
}

int32_t CListBox::RestoreDeviceObjects()
{
    for (CUiImage* image : {background, highlight, thumb})
        if (image != nullptr)
            image->RestoreDeviceObjects();
    if (text != nullptr)
        text->RestoreDeviceObjects();
    if (highlight != nullptr)
    {
        highlightWidth = highlight->width;
        highlightHeight = highlight->height;
    }
    if (background != nullptr)
    {
        backgroundWidth = background->width;
        backgroundHeight = background->height;
    }
    return 0;
}

int32_t CListBox::InvalidateDeviceObjects()
{
    for (CUiImage* image : {background, highlight, thumb})
        if (image != nullptr)
            image->InvalidateDeviceObjects();
    if (text != nullptr)
        text->InvalidateDeviceObjects();
    return 0;
}

int32_t CListBox::DeleteDeviceObjects()
{
    ReleasePictures();
    entries.clear();
    return 0;
}

void CListBox::AddEntry(int32_t value, const char* entryText)
{
    ListBoxEntry entry;
    entry.value = value;
    std::snprintf(entry.text, sizeof entry.text, "%s", entryText != nullptr ? entryText : "");
    entries.push_back(entry);
}

void CListBox::PlaceTrack()
{
    trackTop = y + trackYOffset;
    thumbX = x + trackXOffset - thumbWidth / 2;
}

void CListBox::SetScrollBar(int newTrackXOffset, int newTrackYOffset, int trackLength, int newThumbWidth,
                            int newThumbHeight)
{
    trackXOffset = newTrackXOffset;
    trackYOffset = newTrackYOffset;
    thumbWidth = newThumbWidth;
    thumbHeight = newThumbHeight;
    travel = trackLength - newThumbHeight;
    PlaceTrack();
}

void CListBox::SetItemCount(int count, int newVisibleLines, int newLineWidth, int newLineHeight)
{
    itemCount = count;
    visibleLines = newVisibleLines;
    lineWidth = newLineWidth;
    lineHeight = newLineHeight;
    scrollRange = count - newVisibleLines;
}

void CListBox::Move(int newX, int newY)
{
    x = newX;
    y = newY;
    PlaceTrack();
    position = 0;
    thumbOffset = 0;
}

int CListBox::GetScrollRange() const
{
    return scrollRange > 0 ? scrollRange : 0;
}

int CListBox::GetScrollOffsetForValue(float offset) const
{
    // No travel (before SetScrollBar, or a thumb as long as its track): the first line.
    if (travel == 0)
        return 0;
    return static_cast<int>(GetScrollRange() * offset / travel);
}

int CListBox::GetValueForScrollOffset(int newPosition) const
{
    const int range = GetScrollRange();
    return range != 0 ? newPosition * travel / range : 0;
}

void CListBox::ScrollToEnd()
{
    // A list that cannot scroll keeps its thumb at the top of the track.
    thumbOffset = GetScrollRange() != 0 ? travel : 0;
    position = GetScrollRange();
}

void CListBox::ScrollToStart()
{
    thumbOffset = 0;
    position = 0;
}

int CListBox::LineAt(int mouseY) const
{
    // Without a line height (before SetItemCount) no line is under any point.
    if (itemCount < position || lineHeight <= 0)
        return -1;
    const int line = position + (mouseY - y) / lineHeight;
    return line < itemCount ? line : -1;
}

int CListBox::RenderList()
{
    if (background != nullptr)
    {
        background->Move(static_cast<float>(x), static_cast<float>(y));
        background->Render();
    }
    if (itemCount < position)
        return -1;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const int a = static_cast<int>(i) - position;
        if (a < 0)
            continue;
        if (a >= visibleLines)
            break;
        const float lineX = static_cast<float>(x + 3);
        const float lineY = static_cast<float>(y + a * lineHeight + 4);
        if (static_cast<int>(i) == hover && highlight != nullptr)
        {
            highlight->Move(lineX, lineY);
            highlight->Render();
        }
        if (text != nullptr)
            text->DrawText(lineX, lineY, 0xFFFFFF, entries[i].text, 0);
    }
    if (thumb != nullptr)
    {
        thumb->Move(static_cast<float>(thumbX), static_cast<float>(trackTop + thumbOffset));
        thumb->Render();
    }
    return 1;
}

bool CListBox::OnVisibleLine(POINT p) const
{
    if (p.x < x || p.x > x + lineWidth)
        return false;
    for (int k = 0; k < visibleLines; ++k)
        if (y + k * lineHeight <= p.y && p.y <= y + (k + 1) * lineHeight)
            return true;
    return false;
}

void CListBox::UpdateHover(POINT p)
{
    hover = -1;
    if (OnVisibleLine(p))
    {
        const int line = LineAt(p.y);
        if (line != -1)
            hover = line;
    }
}

int CListBox::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message)
    {
    case WM_MOUSEMOVE:
    {
        const POINT p = UiMousePoint(lParam);
        if (dragging && thumbX - 5 <= p.x && p.x <= thumbX + thumbWidth + 5)
        {
            const int t = p.y - grabOffset;
            if (t < trackTop)
                ScrollToStart();
            else if (t <= trackTop + travel)
            {
                thumbOffset = t - trackTop;
                position = GetScrollOffsetForValue(static_cast<float>(thumbOffset));
            }
            else
                ScrollToEnd();
        }
        UpdateHover(p);
        return kConsumed;
    }
    case WM_LBUTTONDOWN:
    {
        const POINT p = UiMousePoint(lParam);
        const int thumbTop = trackTop + thumbOffset;
        if (thumbX < p.x && p.x < thumbX + thumbWidth && thumbTop < p.y && p.y < thumbTop + thumbHeight)
        {
            dragging = 1;
            grabOffset = p.y - thumbTop;
            return kConsumed;
        }
        if (x <= p.x && p.x <= x + backgroundWidth && y <= p.y && p.y <= y + backgroundHeight)
            UpdateHover(p);
        return kPassed;
    }
    case WM_LBUTTONUP:
    {
        const POINT p = UiMousePoint(lParam);
        dragging = 0;
        if (OnVisibleLine(p))
        {
            if (hover != -1 && LineAt(p.y) == hover)
                clicked = hover;
            else
                hover = -1;
        }
        return kPassed;
    }
    case WM_MOUSEWHEEL:
    {
        const POINT p = UiCursorPoint();
        if (!(x <= p.x && p.x <= x + backgroundWidth && y <= p.y && p.y <= y + backgroundHeight))
            return kPassed;
        const short delta = static_cast<short>(HIWORD(wParam));
        if (delta < 0)
        {
            if (++position > GetScrollRange())
                ScrollToEnd();
            else
                thumbOffset = GetValueForScrollOffset(position);
        }
        else if (delta > 0)
        {
            if (--position < 0)
                ScrollToStart();
            else
                thumbOffset = GetValueForScrollOffset(position);
        }
        return kConsumed;
    }
    default:
        return kPassed;
    }
}
