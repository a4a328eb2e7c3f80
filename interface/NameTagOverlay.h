#pragma once
// The overlay that writes names over the own unit and the pilots near it (with their
// formation HP boxes, brigade marks and comments), shows the private-shop titles and chat
// balloons hanging over units, turns region chat lines into chat balloons over the speaker,
// and owns the nine pictures of the balloon frame that every framed text balloon draws.
// What it decides is NameTagRules.h; what it reads of the units comes through its host.
#include "interface/NameTagRules.h"
#include "interface/UiWindow.h"
#include "world/Hook.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CTextTexture;
class CUiImage;
class CTextBalloon;
class CTextLineAtlas;

// One unit as the overlay sees it this frame.
struct NameTagUnit {
    TagCandidate facts;                  // index, distance, mode, target marks, screen point
    CTextBalloon* nameLabel = nullptr;   // its name label, or null
    CNodeBase* chatBalloons = nullptr;   // its balloon node: the first child is the current one
    CTextBalloon* shopTitle = nullptr;   // its private-shop title, or null
    int showHp = 0;                      // a member of the own formation
    float hpFraction = 0.0f;
    uint32_t brigadeNumber = 0;
    uint32_t characterNumber = 0;
    std::string comment;
    uint32_t colour = kTagFriendColour;
};

// The own unit (the craft, or the avatar in a town).
struct OwnNameTag {
    int shown = 0;         // no tutorial runs and its point is on the screen, in front
    int hideTag = 0;       // first-person view, flight mode 2 or inside a building
    int x = 0, y = 0;
    NameTagUnit unit;
};

class CNameTagOverlay : public CUiWindow
{
public:
    static constexpr int kPieces = 9;
    static constexpr int kCornerWidth = 8;
    static constexpr int kCornerHeight = 6;

    explicit CNameTagOverlay(CNodeBase* parent);
    ~CNameTagOverlay() override;

    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Render() override;
    void Tick() override {}

    // The nine pieces "c_bal0" .. "c_bal8" around (x, y, w, h): corners unscaled, edges
    // and middle stretched by the picture scale.
    void DrawBalloonFrame(int x, int y, int w, int h);

    // A name over (x, y): the HP box, the brigade mark, the name in its colour and the
    // comment after it.
    void DrawNameTag(int x, int y, CTextBalloon* nameLabel, const char* name, int showHp, float hpFraction,
                     uint32_t brigadeNumber, uint32_t characterNumber, const char* comment, uint32_t colour);
    // A region chat line: into the chat, and as a chat balloon over the speaker (the own
    // character, another character or a monster of that exact name; the last found wins)
    // in place of the speaker's earlier balloons. At most min(length, 123) bytes of the text
    // and 20 of the name are read.
    void ShowChatLine(int length, const char* text, const char* speakerName);
    // The brigade window's mark of a character; nothing until the brigade window binds it.
    void DrawBrigadeMark(int x, int y, uint32_t brigadeNumber, uint32_t characterNumber);

    // What the overlay reads of the application (unset reads as nothing there and names
    // itself once in the trace).
    struct Host {
        CHook<bool(OwnNameTag& own)> ownUnit{"NameTags.ownUnit"};
        // The scene's characters near the own unit, in list order.
        CHook<void(std::vector<NameTagUnit>& units)> nearCharacters{"NameTags.nearCharacters"};
        // The balloon node of the speaker of that name (null: not in the scene).
        CHook<CNodeBase*(const char* speakerName)> speakerBalloons{"NameTags.speakerBalloons"};
        CHook<void(char* text)> filterText{"NameTags.filterText"};
        // A line into the chat: colour, line kind.
        CHook<void(const char* line, uint32_t colour, int lineKind)> addMessage{"NameTags.addMessage"};
        // The target indicator's HP box over a formation member (unset: no box).
        std::function<void(int x, int y, float fraction)> drawHpBox;
        // The brigade window's mark (unset: no mark; the brigade window binds it).
        std::function<void(int x, int y, uint32_t brigade, uint32_t character)> drawBrigadeMark;
    } host;

    CUiImage* pieces[kPieces] = {};
    CTextTexture* text = nullptr;
    int32_t ownTagX = 0, ownTagY = 0;

private:
    void RenderOwn(OwnNameTag& own);
    void RenderOther(NameTagUnit& unit);
    // A tag's line: queued in the atlas while the overlay renders, else drawn at once.
    void DrawLine(CTextTexture* line, int x, int y, const char* text, uint32_t colour);
    // Draws the queued lines before something drawn over them.
    void FlushLines();
    std::vector<NameTagUnit> near_;
    std::unique_ptr<CTextLineAtlas> lines_;
    bool queueing_ = false;
};

// The overlay while it exists (framed balloons draw through it), else null.
extern CNameTagOverlay* g_pNameTagOverlay;
