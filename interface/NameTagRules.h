#pragma once
// The name-tag overlay's decisions that need no device: name colours, which nearby
// pilots get a tag, where the own tag and the balloons over a unit go, and the region
// chat line as the balloon and the chat show it. Portable: no Windows header; built
// natively and fuzzed.
#include <cstddef>
#include <cstdint>

// Name colours (text colour words, red in the lowest byte).
constexpr uint32_t kTagAdministratorColour = 0xFFA8;
constexpr uint32_t kTagFriendColour = 0xDEDEDE;
constexpr uint32_t kTagBlueColour = 0x3232FF;
constexpr uint32_t kTagRedColour = 0xFF3232;
constexpr uint8_t kTagAdministratorFlag = 0x10;

// Another character's name: the administrators' colour for flag 0x10, else the friend
// colour when its influence matches the own one (mode 1), else red-blue 0x3232FF.
uint32_t GetRelationColour(bool influenceMatches, uint8_t raceFlags);
// The own name from its colour-state byte: 0 plain, 1 0x3232FF, 2 0xFF3232.
uint32_t GetInfluenceColour(int kind, uint8_t raceFlags);

// A unit's label point is on the screen and in front of the camera.
bool TagPointShown(float x, float y, float depth, int screenWidth, int screenHeight);

// What decides whether another character gets its name tag.
struct TagCandidate {
    int clientIndex = 0;
    float distance = 0.0f;          // to the own unit
    int characterMode = 0;          // it walks as an avatar
    bool lockOnTarget = false;      // the own lock-on target (the target indicator names it)
    bool aimed = false;             // the unit under the own aim (likewise)
    bool cloaked = false;
    bool friendly = false;          // influence matches the own (mode 1) and no enemy flags
    float x = 0.0f, y = 0.0f, depth = 0.0f;
};
constexpr float kTagRangeFlying = 1500.0f;
constexpr float kTagRangeWalking = 1000.0f;
bool QualifiesForNameTag(const TagCandidate& unit, int screenWidth, int screenHeight);
// The tag's y over a qualifying unit's point: 15 above, 5 above for one on foot.
int NameTagY(int y, int characterMode);

// The fill of a formation member's HP box: the HP the formation keeps of the member over
// its maximum, 0 while the maximum is not known (0), clamped to 0..1 (a stale or not yet
// corrected current HP may lie outside).
float FormationHpFraction(float currentHp, int maximumHp);

// The own tag point follows the craft's point only on an axis where they differ by more
// than 2 pixels, so small shakes do not move the name.
void FollowOwnTagPoint(int* tagX, int* tagY, int x, int y);

// Where the own balloons go: the chat balloon d + c above the point, the shop sign d
// above it (c the sign's frame height with both, d 16 with a sign and no chat balloon).
struct OwnBalloonOffsets {
    int chatRise = 0;
    int signRise = 0;
};
OwnBalloonOffsets OwnBalloonPlacement(bool hasSign, bool hasChat, int signFrameHeight);

// The region line: at most min(length, 123) bytes of the text, stopping at a zero byte,
// never ending inside a two-byte character; `out` holds 124 bytes.
constexpr size_t kChatLineSize = 124;
constexpr size_t kSpeakerNameSize = 20;
void CopyChatText(int length, const char* text, char (&out)[kChatLineSize]);
// "[speaker]:text" in at most 123 bytes; at most 20 bytes of the speaker name are read.
void FormatChatLine(const char* speaker, const char* text, char (&out)[kChatLineSize]);
// The speaker name of at most 20 bytes, zero-ended, for comparisons.
void CopySpeakerName(const char* speaker, char (&out)[kSpeakerNameSize + 1]);
