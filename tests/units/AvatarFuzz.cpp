// Fuzz body of the walking avatar: the avatar is set running to a clicked floor point, then
// random window messages (keys, mouse moves, clicks, the right button, the wheel and
// unknown ones, with random parameters) reach its window procedure while the floor and
// object picks, the cursor and the input permission change at random, each followed by a
// frame of random length. The camera distance stays within the wheel's range, the pose
// stays finite, and nothing goes out but the building entry and the object event.
#include "AvatarFuzz.h"

#include "AvatarTestHosts.h"
#include "net/MessageTypes.h"

#include <cmath>
#include <cstdlib>

namespace {

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool More() const { return at < size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    uint16_t Word() { return static_cast<uint16_t>(Byte() | (Byte() << 8)); }
    uint32_t Long() { return uint32_t(Word()) | (uint32_t(Word()) << 16); }
};

constexpr uint32_t kMessages[] = {kAvKeyDown, kAvKeyUp, kAvMouseMove, kAvLeftDown, kAvRightDown,
                                  kAvRightUp, kAvWheel, 0x0202, 0};
constexpr size_t kMessageCount = sizeof kMessages / sizeof kMessages[0];
constexpr int kMaxSteps = 4000;

void Require(bool rule)
{
    if (!rule)
        std::abort();
}

void CheckAvatar(const AvatarFixture& f)
{
    Require(f.host.distance >= 10.0f && f.host.distance <= 100.0f);
    Require(Vec3IsFinite(f.avatar.Pos()));
    Require(Vec3IsFinite(f.avatar.Forward()));
    Require(std::isfinite(f.avatar.speed));
}

}  // namespace

int AvatarFuzzOne(const uint8_t* data, size_t size)
{
    Reader in{data, size};
    AvatarFixture f;
    f.host.objectHit = true;
    f.host.object.eventType = 9;
    f.host.object.buildingIndex = 3;
    // Walking first: a click on the floor away from the avatar.
    f.ClickFloorAt(f.avatar.Pos() + Vec3(150.0f, 0.0f, 90.0f));
    f.avatar.Update(0.016f);
    CheckAvatar(f);
    for (int step = 0; step < kMaxSteps && in.More(); ++step) {
        const uint32_t message = kMessages[in.Byte() % kMessageCount];
        const uintptr_t w = in.Long();
        const intptr_t l = static_cast<intptr_t>(static_cast<int32_t>(in.Long()));
        f.host.floorPoint = Vec3(float(in.Word() % 800), 0.0f, float(in.Word() % 800));
        f.host.floorHit = (in.Byte() % 8) != 0;
        f.host.object.point = f.avatar.Pos() + Vec3(float(in.Byte() % 120), 0.0f, 0.0f);
        f.host.inputAllowed = (in.Byte() % 4) != 0;
        f.craftHost.cursorX = int(in.Word() % 900) - 50;
        f.craftHost.cursorY = int(in.Word() % 700) - 50;
        // Frames from none to a tenth of a second.
        const float dt = float(in.Byte() % 101) / 1000.0f;
        f.avatar.WndProc(message, w, l);
        f.avatar.Update(dt);
        CheckAvatar(f);
    }
    for (const SentMessage& m : f.craftHost.sent)
        Require(m.type == T_FC_EVENT_CHARACTERMODE_ENTER_BUILDING || m.type == T_FC_EVENT_REQUEST_OBJECT_EVENT);
    return 0;
}
