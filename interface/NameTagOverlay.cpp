#include "interface/NameTagOverlay.h"

#include "core/services/TextTexture.h"
#include "interface/HudCanvas.h"
#include "interface/MainInterface.h"
#include "interface/TextLineAtlas.h"
#include "interface/TextBalloon.h"
#include "interface/UiContext.h"
#include "interface/UiImage.h"

#include <cstdio>

CNameTagOverlay* g_pNameTagOverlay = nullptr;

CNameTagOverlay::CNameTagOverlay(CNodeBase* parent) : CUiWindow(parent)
{
    g_pNameTagOverlay = this;
}

CNameTagOverlay::~CNameTagOverlay()
{
    DeleteDeviceObjects();
    if (g_pNameTagOverlay == this)
        g_pNameTagOverlay = nullptr;
}

int32_t CNameTagOverlay::InitDeviceObjects()
{
    for (int i = 0; i < kPieces; ++i)
    {
        char name[16];
        std::snprintf(name, sizeof name, "c_bal%d", i);
        pieces[i] = CreateWindowImage(this, name);
    }
    text = new CTextTexture(UiFontFace(), 9, 4, 0, 512, 32, 0, 0);
    text->InitDeviceObjects(UiDevice());
    lines_ = std::make_unique<CTextLineAtlas>();
    return 0;
}

int32_t CNameTagOverlay::RestoreDeviceObjects()
{
    for (CUiImage* piece : pieces)
        if (piece != nullptr)
            piece->RestoreDeviceObjects();
    if (text != nullptr)
        text->RestoreDeviceObjects();
    return 0;
}

int32_t CNameTagOverlay::InvalidateDeviceObjects()
{
    for (CUiImage* piece : pieces)
        if (piece != nullptr)
            piece->InvalidateDeviceObjects();
    if (text != nullptr)
        text->InvalidateDeviceObjects();
    return 0;
}

int32_t CNameTagOverlay::DeleteDeviceObjects()
{
    for (CUiImage*& piece : pieces)
        DeleteWindowImage(piece);
    if (text != nullptr)
    {
        text->Destroy();
        delete text;
        text = nullptr;
    }
    if (lines_)
        lines_->DeleteDeviceObjects();
    return 0;
}

void CNameTagOverlay::DrawBalloonFrame(int x, int y, int w, int h)
{
    const int cw = kCornerWidth, ch = kCornerHeight;
    struct Place { int x, y; float sx, sy; };
    const Place places[kPieces] = {
        {x, y, 1.0f, 1.0f},
        {x + cw, y, static_cast<float>(w - cw), 1.0f},
        {x + w, y, 1.0f, 1.0f},
        {x, y + ch, 1.0f, static_cast<float>(h - 2 * ch)},
        {x + cw, y + ch, static_cast<float>(w - cw), static_cast<float>(h - 2 * ch)},
        {x + w, y + ch, 1.0f, static_cast<float>(h - 2 * ch)},
        {x, y + h - ch, 1.0f, 1.0f},
        {x + cw, y + h - ch, static_cast<float>(w - cw), 1.0f},
        {x + w, y + h - ch, 1.0f, 1.0f},
    };
    for (int i = 0; i < kPieces; ++i)
    {
        if (pieces[i] == nullptr)
            continue;
        pieces[i]->Move(static_cast<float>(places[i].x), static_cast<float>(places[i].y));
        pieces[i]->SetScale(places[i].sx, places[i].sy);
        pieces[i]->Render();
    }
}

namespace {

constexpr uint32_t kCommentColour = 0xDEDEDE;
constexpr int kRegionLineKind = 7;
constexpr int kShopSignRise = 16;

// The unit's current chat balloon: the first live child of its balloon node.
CTextBalloon* CurrentBalloon(CNodeBase* node)
{
    if (node == nullptr)
        return nullptr;
    for (CNodeBase* child = node->firstChild; child != nullptr; child = child->next)
        if (child->alive)
            return static_cast<CTextBalloon*>(child);
    return nullptr;
}

}  // namespace

void CNameTagOverlay::DrawBrigadeMark(int x, int y, uint32_t brigadeNumber, uint32_t characterNumber)
{
    if (!host.drawBrigadeMark)
        return;
    FlushLines();   // the mark's picture is the brigade window's: its place is not known here
    host.drawBrigadeMark(x, y, brigadeNumber, characterNumber);
}

// The pictures of the HP boxes pending in the canvas's pass go first: they were drawn
// before the lines still queued, or away from them.
void CNameTagOverlay::FlushLines()
{
    if (CHudCanvas* canvas = MainHudCanvas())
        canvas->Flush();
    if (lines_)
        lines_->Draw();
}

// Every tag's lines would otherwise be a draw each (with its own texture): while the
// overlay renders they are queued in the atlas and go out together, in the same order,
// before anything drawn over them.
void CNameTagOverlay::DrawLine(CTextTexture* line, int x, int y, const char* lineText, uint32_t colour)
{
    if (line == nullptr)
        return;
    if (queueing_ && lines_ && lines_->Add(*line, float(x), float(y), lineText, colour))
        return;
    FlushLines();
    // With nothing queued a full atlas may drop its older lines and take this one.
    if (queueing_ && lines_ && lines_->Add(*line, float(x), float(y), lineText, colour))
        return;
    line->DrawText(float(x), float(y), colour, lineText, 0);
}

void CNameTagOverlay::DrawNameTag(int x, int y, CTextBalloon* nameLabel, const char* name, int showHp,
                                  float hpFraction, uint32_t brigadeNumber, uint32_t characterNumber,
                                  const char* comment, uint32_t colour)
{
    if (showHp && host.drawHpBox) {
        // The box lies about 43 pixels (at 1024 wide) over the point, some 62 x 7 at that
        // scale: queued lines under a generous bound of it go out first.
        const float s = float(UiScreenWidth()) / 1024.0f;
        if (lines_ && lines_->Overlaps(float(x) - 64.0f * s, float(y) - 44.0f * s - 2.0f, float(x) + 64.0f * s,
                                       float(y) - 19.0f * s + 4.0f))
            FlushLines();
        host.drawHpBox(x, y, hpFraction < 0.0f ? 0.0f : (hpFraction > 1.0f ? 1.0f : hpFraction));
    }
    if (brigadeNumber != 0)
        DrawBrigadeMark(x, y - 10, brigadeNumber, characterNumber);
    char formatted[48] = {};
    if (comment != nullptr && comment[0] != '\0') {
        char filtered[34];
        std::snprintf(filtered, sizeof filtered, "%s", comment);
        if (host.filterText)
            host.filterText(filtered);
        std::snprintf(formatted, sizeof formatted, "\\w:%s", filtered);
    }
    if (nameLabel == nullptr)
        return;
    (void)name;   // the label holds the name it draws
    const int w = nameLabel->textWidth;
    // A plain label is one line in one text object; wrapped or framed ones draw themselves.
    if (!nameLabel->wrapped && !nameLabel->framed && !nameLabel->lineTexts.empty()) {
        DrawLine(nameLabel->lineTexts[0], x - w / 2, y - 10, nameLabel->text, colour);
    } else {
        FlushLines();
        nameLabel->DrawAt(x - w / 2, y - 10, colour);
    }
    if (formatted[0] != '\0')
        DrawLine(text, x - w / 2 + w + 2, y - 10, formatted, kCommentColour);
}

void CNameTagOverlay::RenderOwn(OwnNameTag& own)
{
    NameTagUnit& unit = own.unit;
    CTextBalloon* chat = CurrentBalloon(unit.chatBalloons);
    CTextBalloon* sign = unit.shopTitle;
    const OwnBalloonOffsets rise = OwnBalloonPlacement(sign != nullptr, chat != nullptr,
                                                       sign != nullptr ? sign->frameHeight : 0);
    FlushLines();
    if (chat != nullptr) {
        chat->Draw(own.x, own.y - rise.chatRise);
    } else if (!own.hideTag) {
        FollowOwnTagPoint(&ownTagX, &ownTagY, own.x, own.y);
        DrawNameTag(ownTagX, ownTagY, unit.nameLabel, nullptr, 0, 0.0f, unit.brigadeNumber, unit.characterNumber,
                    unit.comment.c_str(), unit.colour);
    }
    if (sign != nullptr) {
        FlushLines();
        sign->Draw(own.x, own.y - rise.signRise);
    }
}

void CNameTagOverlay::RenderOther(NameTagUnit& unit)
{
    const int x = static_cast<int>(unit.facts.x), y = static_cast<int>(unit.facts.y);
    CTextBalloon* chat = CurrentBalloon(unit.chatBalloons);
    CTextBalloon* sign = unit.shopTitle;
    if (chat != nullptr) {
        FlushLines();
        chat->Draw(x, sign != nullptr ? y - sign->frameHeight : y);
        if (sign != nullptr)
            sign->Draw(x, y);
        return;
    }
    DrawNameTag(x, NameTagY(y, unit.facts.characterMode), unit.nameLabel, nullptr, unit.showHp, unit.hpFraction,
                unit.brigadeNumber, unit.characterNumber, unit.comment.c_str(), unit.colour);
    if (sign != nullptr) {
        FlushLines();
        sign->Draw(x, y - kShopSignRise);
    }
}

void CNameTagOverlay::Render()
{
    // The formation members' HP boxes share the canvas's passes between the flushes.
    CHudCanvas* canvas = MainHudCanvas();
    if (canvas != nullptr)
        canvas->BeginBatch();
    queueing_ = true;
    OwnNameTag own;
    if (host.ownUnit && host.ownUnit(own) && own.shown)
        RenderOwn(own);
    near_.clear();
    if (host.nearCharacters)
        host.nearCharacters(near_);
    const int w = static_cast<int>(UiScreenWidth()), h = static_cast<int>(UiScreenHeight());
    for (NameTagUnit& unit : near_)
        if (QualifiesForNameTag(unit.facts, w, h))
            RenderOther(unit);
    FlushLines();
    queueing_ = false;
    if (canvas != nullptr)
        canvas->EndBatch();
}

void CNameTagOverlay::ShowChatLine(int length, const char* text, const char* speakerName)
{
    char filtered[kChatLineSize];
    CopyChatText(length, text, filtered);
    if (host.filterText)
        host.filterText(filtered);
    char line[kChatLineSize];
    FormatChatLine(speakerName, filtered, line);
    if (host.addMessage)
        host.addMessage(line, CTextBalloon::kChatColour, kRegionLineKind);
    char name[kSpeakerNameSize + 1];
    CopySpeakerName(speakerName, name);
    CNodeBase* node = host.speakerBalloons ? host.speakerBalloons(name) : nullptr;
    if (node == nullptr)
        return;
    // The earlier balloons give up their device objects now and go at the node's next
    // Tick, which deletes them.
    for (CNodeBase* child = node->firstChild; child != nullptr; child = child->next) {
        child->InvalidateDeviceObjects();
        child->DeleteDeviceObjects();
        child->alive = 0;
    }
    CTextBalloon* balloon = new CTextBalloon(node, line, CTextBalloon::kChatColour, 9, 1024, 32, 220, 1, 0);
    balloon->InitDeviceObjects();
    balloon->RestoreDeviceObjects();
    node->AddChild(balloon);
}
