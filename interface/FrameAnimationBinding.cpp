/*
 * Connects the root's animation hooks to a frame animation held in one shared slot. The load hook
 * fills the slot, init starts what is in it, the per-frame and device hooks forward to it, and
 * release empties it again. With an empty slot init reports failure and advance reports the end,
 * while the drawing and device hooks do nothing.
 */
#include "interface/FrameAnimationBinding.h"

#include "interface/FrameAnimation.h"
#include "interface/InterfaceRoot.h"

#include <memory>

void BindFrameAnimation(CInterfaceRoot& root)
{
    // The animation lives as long as the hooks that share it.
    auto animation = std::make_shared<std::unique_ptr<CFrameAnimation>>();
    // Kept as a plain pointer, so the root must outlive the init hook.
    CInterfaceRoot* owner = &root;
    // Each load makes a new animation, so its timeline starts before the first frame with no stop
    // requested. If loading fails it stays in the slot without frames, and a later init returns 1
    // too.
    root.animation.load = [animation](const char* archiveName) {
        *animation = std::make_unique<CFrameAnimation>();
        return (*animation)->Load(archiveName) == 0 ? 0 : 1;
    };
    root.animation.init = [animation, owner] {
        CFrameAnimation* playing = animation->get();
        if (playing == nullptr)
            return 1;
        // Read from the root at init time, so the root's values must be set by then.
        playing->SetEndAction(owner->frameAnimation.endKind, owner->frameAnimation.skippable);
        if (playing->Start() != 0)
            return 1;
        playing->RestoreDeviceObjects();
        return 0;
    };
    root.animation.advance = [animation](float elapsed) {
        return *animation != nullptr ? (*animation)->Advance(elapsed) : 0;
    };
    // Returns 1 with no animation, the same answer OnKey gives.
    root.animation.wndProc = [animation](uint32_t message, uintptr_t wParam, intptr_t lParam) {
        return *animation != nullptr ? (*animation)->OnKey(message, wParam, lParam) : 1;
    };
    root.animation.render = [animation] {
        if (*animation != nullptr)
            (*animation)->Render();
    };
    root.animation.invalidate = [animation] {
        if (*animation != nullptr)
            (*animation)->InvalidateDeviceObjects();
    };
    root.animation.restore = [animation] {
        if (*animation != nullptr)
            (*animation)->RestoreDeviceObjects();
    };
    root.animation.release = [animation] {
        if (*animation != nullptr) {
            (*animation)->InvalidateDeviceObjects();
            (*animation)->Release();
            animation->reset();
        }
    };
}
