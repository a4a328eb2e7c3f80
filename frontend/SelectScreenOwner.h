#pragma once
// What the 3-D select scene and the two select-screen panels ask of the screen that owns
// them (and, through it, of the application): the slots, the cursor, the creation
// window's few words, starting and deleting, and the application services they use.
// The select screen implements it; tests implement it with plain members. Portable.
#include <cstdint>

class CCharacterSelectScene;
class CHudCanvas;
struct CharacterRecord;
struct CharacterSummary;
struct ItemInfo;

class ISelectScreenOwner
{
public:
    virtual ~ISelectScreenOwner() = default;

    // ---- the application ----
    virtual uint32_t ScreenWidth() const = 0;
    virtual uint32_t ScreenHeight() const = 0;
    // Seconds of the current frame.
    virtual float FrameTime() const = 0;
    // The client point of a mouse message after the mouse-mirror rule.
    virtual void MirrorMousePoint(int32_t* x, int32_t* y) const = 0;
    // A sound without position.
    virtual void PlaySound(int32_t sound) = 0;
    // Writes a field-server message (type, then body) and clears the input-ready flag:
    // the request awaits its answer.
    virtual void SendFieldRequest(uint16_t type, const void* body, int length) = 0;
    virtual uint32_t AccountUniqueNumber() const = 0;
    // The detail level 0 to 2.
    virtual int32_t MachineLevel() const = 0;
    // The item record of that number, null when the info cache has none.
    virtual const ItemInfo* FindItemInfo(uint32_t itemNumber) = 0;
    // Marks every effect object of the effect root dead (the preview bodies go).
    virtual void KillEffectObjects() = 0;
    virtual void SetGameState(int32_t state) = 0;
    // Posts WM_CLOSE to the main window (never sent from inside a window procedure).
    virtual void PostCloseMainWindow() = 0;

    // ---- the select screen ----
    virtual CCharacterSelectScene* Scene() = 0;
    // Slot 0 to 2; null outside.
    virtual const CharacterSummary* SlotSummary(int slot) const = 0;
    virtual const CharacterRecord* SlotRecord(int slot) const = 0;
    virtual int CountUsedSlots() const = 0;
    virtual void SetCursorPicture(uint32_t index) = 0;
    virtual bool IsDeleteQuestionOpen() const = 0;
    virtual void StartGame() = 0;
    virtual void AskDeleteCharacter() = 0;
    // The creation window: its gear, its tip state back to -1 (no tip), its name buffer
    // cleared together with the text input.
    virtual void SetCreateGear(uint16_t gearMask) = 0;
    virtual void ResetCreateTip() = 0;
    virtual void ClearCreateName() = 0;
    // Restarts the gear-name fade of the fade panel.
    virtual void RestartFade() = 0;
    // Draws face picture `face` of the face cache at (x, y); nothing when it is absent.
    virtual void DrawFace(int32_t face, float x, float y) = 0;
};
