/*
 * Plays a picture sequence by joining a timeline, an archive and one current picture. Load must
 * succeed before Start, because the timeline's frames and the picture and sound data come from the
 * archive. When the timeline reaches a new frame it calls back into ShowPicture, which replaces
 * the picture; Render only applies the timeline's current colour to it. Release ends the show and
 * its sounds.
 */
#include "interface/FrameAnimation.h"

#include "core/services/GameData.h"
#include "core/services/SoundSystem.h"
#include "interface/UiContext.h"
#include "interface/UiImage.h"

namespace {

// Sounds of the screens a sequence interrupts.
const int kStoppedSounds[] = {364, 361, 362, 361};
constexpr float kDesignWidth = 1024.0f;

} // namespace

CFrameAnimation::CFrameAnimation()
{
    // The callback holds this object's address, so the object must stay where it was built.
    timeline.onPicture = [this](const FrameAnimationFrame& frame) { ShowPicture(frame); };
}

// Frees the picture and archive but does not stop the sounds; that is left to Release, which has
// to come first.
CFrameAnimation::~CFrameAnimation()
{
    DropPicture();
    delete archive;
}

int32_t CFrameAnimation::Load(const char* archiveName)
{
    delete archive;
    archive = new CGameData;
    const std::string path = UiTexturePath(archiveName);
    archive->SetFile(path.c_str(), 0, nullptr, 0, 1);
    CGameDataEntry* info = archive->Find("info");
    if (info == nullptr)
        return E_FAIL;
    FrameAnimationHeader header{};
    std::vector<FrameAnimationFrame> frames;
    if (!DecodeFrameAnimationInfo(reinterpret_cast<const uint8_t*>(info->data), info->size, &header, &frames))
        return E_FAIL;
    // Reached only after a successful decode, so a failed Load leaves the timeline's frames as
    // they were.
    timeline.SetInfo(header, frames);
    return 0;
}

int32_t CFrameAnimation::Start()
{
    if (timeline.frames.empty())
        return E_FAIL;
    // Shows the first picture at once through the callback, before the old sounds are stopped and
    // the new ones start.
    timeline.Begin();
    if (CSoundSystem* sound = UiSound())
        for (int number : kStoppedSounds)
            sound->StopSound(number);
    PlaySoundEntry(timeline.header.firstSound, kFirstSound);
    PlaySoundEntry(timeline.header.secondSound, kSecondSound);
    return 0;
}

void CFrameAnimation::PlaySoundEntry(const char* name, int number)
{
    CSoundSystem* sound = UiSound();
    // An empty name means no sound, and a name the archive lacks is skipped without failing Start.
    CGameDataEntry* entry = (archive != nullptr && name[0] != '\0') ? archive->Find(name) : nullptr;
    if (sound != nullptr && entry != nullptr)
        sound->PlayWave(number, entry->data, entry->size, 0.0f, 0.0f, 0.0f, 0);
}

void CFrameAnimation::ShowPicture(const FrameAnimationFrame& frame)
{
    // The old picture goes first, even if the new one turns out to be missing.
    DropPicture();
    CGameDataEntry* entry = archive != nullptr ? archive->Find(frame.picture) : nullptr;
    if (entry == nullptr)
        return;   // a missing picture shows nothing for its time
    picture = new CUiImage;
    picture->SetData(entry->data, entry->size);
    // Readies the new picture for drawing and sets its scale, which would otherwise wait for the
    // next device restore.
    RestoreDeviceObjects();
}

void CFrameAnimation::DropPicture()
{
    if (picture == nullptr)
        return;
    // Device objects are given up before the picture is deleted, and the null pointer afterwards
    // makes a second call harmless.
    picture->InvalidateDeviceObjects();
    picture->DeleteDeviceObjects();
    delete picture;
    picture = nullptr;
}

int32_t CFrameAnimation::RestoreDeviceObjects()
{
    if (picture == nullptr)
        return 0;
    picture->RestoreDeviceObjects();
    const float scale = static_cast<float>(UiScreenWidth()) / kDesignWidth;
    picture->SetScale(scale, scale);
    return 0;
}

void CFrameAnimation::Release()
{
    DropPicture();
    if (CSoundSystem* sound = UiSound())
    {
        sound->StopAndRemoveSound(kFirstSound);
        sound->StopAndRemoveSound(kSecondSound);
    }
}

int32_t CFrameAnimation::InvalidateDeviceObjects()
{
    // The picture object itself is kept so that RestoreDeviceObjects can bring it back.
    if (picture != nullptr)
        picture->InvalidateDeviceObjects();
    return 0;
}

void CFrameAnimation::Render()
{
    if (picture == nullptr)
        return;
    picture->colour = timeline.colour;
    picture->Move(0.0f, 0.0f);
    picture->Render();
}
