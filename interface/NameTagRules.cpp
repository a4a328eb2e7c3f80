/*
 * Stateless functions that pick name colours, decide which units get a tag, place tags and
 * balloons, and build the chat strings. The one thing that lasts between calls is the own tag
 * point, which the caller keeps and FollowOwnTagPoint updates through its pointers. The three
 * string functions share BoundedLength, which finds the cut, and then add the zero themselves.
 */
#include "interface/NameTagRules.h"

#include <cstdio>
#include <cstring>

namespace {

// Bytes of text (at most `limit`, stopping at a zero) that end on a character boundary.
size_t BoundedLength(const char* text, size_t limit)
{
    size_t n = 0;
    while (n < limit && text[n] != '\0') {
        const bool lead = (static_cast<unsigned char>(text[n]) & 0x80) != 0;
        if (lead) {
            // The limit is tested first, so text[n + 1] is never read at or past it. With limit 5
            // and three two-byte characters n stops at 4. A lead byte with only the zero behind it
            // is dropped.
            if (n + 2 > limit || text[n + 1] == '\0')
                break;
            n += 2;
        } else {
            ++n;
        }
    }
    return n;
}

}  // namespace

uint32_t GetRelationColour(bool influenceMatches, uint8_t raceFlags)
{
    if ((raceFlags & kTagAdministratorFlag) != 0)
        return kTagAdministratorColour;
    return influenceMatches ? kTagFriendColour : kTagBlueColour;
}

uint32_t GetInfluenceColour(int kind, uint8_t raceFlags)
{
    if ((raceFlags & kTagAdministratorFlag) != 0)
        return kTagAdministratorColour;
    switch (kind) {
    case 1: return kTagBlueColour;
    case 2: return kTagRedColour;
    default: return kTagFriendColour;
    }
}

bool TagPointShown(float x, float y, float depth, int screenWidth, int screenHeight)
{
    return x > 0.0f && x < float(screenWidth) && y > 0.0f && y < float(screenHeight) && depth > 0.0f;
}

bool QualifiesForNameTag(const TagCandidate& unit, int screenWidth, int screenHeight)
{
    if (unit.clientIndex < 50 || unit.clientIndex > 9999)
        return false;
    const float range = unit.characterMode != 0 ? kTagRangeWalking : kTagRangeFlying;
    // Written as a negated less-than so that a NaN distance is refused too; a distance equal to
    // the range also fails.
    if (!(unit.distance < range))
        return false;
    if (unit.lockOnTarget || unit.aimed)
        return false;
    if (unit.cloaked && !unit.friendly)
        return false;
    return TagPointShown(unit.x, unit.y, unit.depth, screenWidth, screenHeight);
}

int NameTagY(int y, int characterMode)
{
    return characterMode != 0 ? y - 5 : y - 15;
}

float FormationHpFraction(float currentHp, int maximumHp)
{
    if (maximumHp <= 0)
        return 0.0f;
    const float fraction = currentHp / float(maximumHp);
    // NaN fails both tests and gives 0.
    return fraction > 1.0f ? 1.0f : (fraction > 0.0f ? fraction : 0.0f);
}

void FollowOwnTagPoint(int* tagX, int* tagY, int x, int y)
{
    // The point jumps the whole way instead of easing: from 100, an x of 102 changes nothing and
    // 103 sets 103.
    if (x - *tagX > 2 || *tagX - x > 2)
        *tagX = x;
    if (y - *tagY > 2 || *tagY - y > 2)
        *tagY = y;
}

OwnBalloonOffsets OwnBalloonPlacement(bool hasSign, bool hasChat, int signFrameHeight)
{
    OwnBalloonOffsets o;
    int c = 0, d = 0;
    // With a sign 40 high and a chat balloon, the chat rises 40 and the sign 0. A sign alone gives
    // 16 for both, and a chat balloon alone gives 0.
    if (hasSign && hasChat)
        c = signFrameHeight;
    else if (hasSign)
        d = 16;
    o.chatRise = d + c;
    o.signRise = d;
    return o;
}

void CopyChatText(int length, const char* text, char (&out)[kChatLineSize])
{
    out[0] = '\0';
    if (text == nullptr || length <= 0)
        return;
    const size_t limit = size_t(length) < kChatLineSize - 1 ? size_t(length) : kChatLineSize - 1;
    const size_t n = BoundedLength(text, limit);
    std::memcpy(out, text, n);
    out[n] = '\0';
}

void CopySpeakerName(const char* speaker, char (&out)[kSpeakerNameSize + 1])
{
    out[0] = '\0';
    if (speaker == nullptr)
        return;
    const size_t n = BoundedLength(speaker, kSpeakerNameSize);
    std::memcpy(out, speaker, n);
    out[n] = '\0';
}

void FormatChatLine(const char* speaker, const char* text, char (&out)[kChatLineSize])
{
    char name[kSpeakerNameSize + 1];
    CopySpeakerName(speaker, name);
    // Built in a separate buffer, so either input may point into out. A full 20-byte name takes 23
    // bytes with its brackets and colon, leaving 100 of the 123 for the text.
    char line[kSpeakerNameSize + kChatLineSize + 8];
    std::snprintf(line, sizeof line, "[%s]:%s", name, text != nullptr ? text : "");
    const size_t n = BoundedLength(line, kChatLineSize - 1);
    std::memcpy(out, line, n);
    out[n] = '\0';
}
