// The window messages that reach the own craft once the interface has had its chance:
// the mouse buttons fire, pick skill targets and look around; the keys hold the arrow
// flags, roll by double tap, stop the craft, hold the course and talk.
#include "units/PlayerShip.h"
#include "units/SkillManager.h"

namespace {

constexpr uint32_t kKeyDown = 0x0100, kKeyUp = 0x0101;
constexpr uint32_t kMouseMove = 0x0200;
constexpr uint32_t kLeftDown = 0x0201, kLeftUp = 0x0202, kLeftDouble = 0x0203;
constexpr uint32_t kRightDown = 0x0204, kRightUp = 0x0205, kRightDouble = 0x0206;
constexpr uint32_t kMiddleDown = 0x0207, kMiddleUp = 0x0208;
constexpr uintptr_t kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28;
// Letter keys are told apart by their scan codes.
constexpr uint32_t kScanA = 0x1E, kScanD = 0x20, kScanE = 0x12, kScanR = 0x13, kScanZ = 0x2C, kScanB = 0x30;
constexpr float kDoubleTapSeconds = 0.24f;

const char* const kStopQuestion = "You can still be attacked by monsters. Are you sure you want to stop?";

uint32_t ScanCode(intptr_t lParam)
{
    return (static_cast<uint32_t>(lParam) >> 16) & 0xFF;
}

// The key message carries one press (repeat count 1) of that scan code.
bool IsKey(intptr_t lParam, uint32_t scan)
{
    return ScanCode(lParam) == scan && (static_cast<uint32_t>(lParam) & 0xFFFF) == 1;
}

// A key held down repeats its key-down message with bit 30 set: only a fresh press taps.
bool IsRepeat(intptr_t lParam)
{
    return (static_cast<uint32_t>(lParam) & 0x40000000u) != 0;
}

void PointOf(intptr_t lParam, int* x, int* y)
{
    *x = static_cast<int16_t>(static_cast<uint32_t>(lParam) & 0xFFFF);
    *y = static_cast<int16_t>((static_cast<uint32_t>(lParam) >> 16) & 0xFFFF);
}

}  // namespace

void CPlayerShip::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // A text entry has the keyboard: nothing here is the craft's.
    if (host != nullptr && host->TextEntryActive())
        return;
    switch (message) {
    case kLeftDouble:
    case kRightDouble:
        if (FireGateOpen() && character.level <= 5 && host != nullptr) {
            int width = 800, height = 600;
            host->ScreenSize(&width, &height);
            host->ShowHelpTip(14, width / 2 - 220, 130);
        }
        break;
    case kLeftDown:
        // A skill waiting for its target takes the click as its pick; it does not fire.
        if (!PickSkillTargetOnClick())
            SetFireInput(0, 1);
        break;
    case kLeftUp:
        SetFireInput(0, 0);
        break;
    case kRightDown: {
        const bool lookState = moveState == 3 || moveState == 8 || moveState == 5 || steerLock;
        if (lookState && host != nullptr && !host->CameraFirstPerson() && skillMode != 2) {
            host->SetCameraLookAround(true);
            int x = 0, y = 0;
            PointOf(lParam, &x, &y);
            host->MirrorPoint(&x, &y);
            lastMouseX = x;
            lastMouseY = y;
        }
        SetFireInput(1, 1);
        break;
    }
    case kRightUp:
        if (host != nullptr)
            host->SetCameraLookAround(false);
        SetFireInput(1, 0);
        break;
    case kMiddleDown:
        middleButtonHeld = 1;
        SetSteerLock(1);
        break;
    case kMiddleUp:
        middleButtonHeld = 0;
        SetSteerLock(0);
        break;
    case kMouseMove: {
        int x = 0, y = 0;
        PointOf(lParam, &x, &y);
        if (host != nullptr) {
            host->MirrorPoint(&x, &y);
            const bool lookState = moveState == 3 || moveState == 8 || moveState == 5 || steerLock ||
                                   host->IsFormationFlight();
            if (lookState && !stopRelease && !host->CameraFirstPerson() && host->CameraFreeLook() &&
                secondaryTrigger) {
                host->CameraAddPitch(y - lastMouseY);
                host->CameraSetYawOffset(x - lastMouseX);
            }
        }
        lastMouseX = x;
        lastMouseY = y;
        break;
    }
    case kKeyDown:
        HandleTargetingInput(message, wParam);
        if (wParam == kLeft) {
            keyLeftHeld = 1;
            if (!IsRepeat(lParam))
                RollTap(1);
        } else if (wParam == kUp) {
            keyUpHeld = 1;
        } else if (wParam == kRight) {
            keyRightHeld = 1;
            if (!IsRepeat(lParam))
                RollTap(0);
        } else if (wParam == kDown) {
            keyDownHeld = 1;
        } else if (IsKey(lParam, kScanA)) {
            if (!IsRepeat(lParam))
                RollTap(1);
        } else if (IsKey(lParam, kScanD)) {
            if (!IsRepeat(lParam))
                RollTap(0);
        } else if (IsKey(lParam, kScanE)) {
            SetFireInput(1, 1);
        } else if (IsKey(lParam, kScanR)) {
            SetSteerLock(1);
        } else if (IsKey(lParam, kScanZ)) {
            if (host != nullptr)
                host->TalkKey(true, static_cast<uint32_t>(lParam));
        } else if (IsKey(lParam, kScanB)) {
            if (!IsRepeat(lParam))
                StopCommand();
        }
        break;
    case kKeyUp:
        HandleTargetingInput(message, wParam);
        if (wParam == kLeft)
            keyLeftHeld = 0;
        else if (wParam == kUp)
            keyUpHeld = 0;
        else if (wParam == kRight)
            keyRightHeld = 0;
        else if (wParam == kDown)
            keyDownHeld = 0;
        else if (IsKey(lParam, kScanE))
            SetFireInput(1, 0);
        else if (IsKey(lParam, kScanR))
            SetSteerLock(0);
        else if (IsKey(lParam, kScanZ) && host != nullptr)
            host->TalkKey(false, static_cast<uint32_t>(lParam));
        break;
    default:
        break;
    }
}

void CPlayerShip::RollTap(int left)
{
    const int lesson = host != nullptr ? host->TutorialLesson() : -1;
    if ((lesson != -1 && lesson < 5) || !airborne || moveState != 0)
        return;
    int32_t& tap = left ? rollTapLeft : rollTapRight;
    int32_t& other = left ? rollTapRight : rollTapLeft;
    float& timer = left ? tapTimerLeft : tapTimerRight;
    const int32_t pending = left ? rollRequestLeft : rollRequestRight;
    if (timer < kDoubleTapSeconds && !pending) {
        tap = 1;
        other = 0;
    } else {
        timer = 0.0f;   // a new first tap
    }
}

void CPlayerShip::StopCommand()
{
    if (IsHelplessState() || (IsAGear() && !airborne) || skillMode == 2 || groundReached || specialMoveActive)
        return;
    if (host != nullptr) {
        if (host->GameState() == 8 || host->IsFormationFlight())
            return;
        const int lesson = host->TutorialLesson();
        if (lesson != -1 && !(lesson == 4 && host->TutorialStep() >= 4))
            return;
    }
    if (manualStop) {
        if (!stopAllowed)
            return;
        manualStop = 0;
        stopRelease = 1;
        mouseSteerOff = 0;
        throttleMode = 1;
        if (host != nullptr)
            host->CloseAllPanels();
        return;
    }
    if (host != nullptr)
        host->AddMessageBox(kStopQuestion, kStopQuestionBox, 0, 0);
}

void CPlayerShip::StartManualStop()
{
    // The question's OK: the craft stops on the spot (the flight step holds it at zero
    // speed while the stop lasts).
    manualStop = manualStop ? 0 : 1;
    if (manualStop) {
        stopRelease = 0;
        mouseSteerOff = 1;
        throttleMode = -1;
    }
}
