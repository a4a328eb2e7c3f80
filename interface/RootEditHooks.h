#pragma once
// The shared text edit as the interface root answers it, for the windows that type through
// it (the chat window, the FAQ window): each hook reads the root at every call, since tests
// and the application bind the root's hooks after the main interface is made. `Host` is a
// window's host with these hooks under these names.
#include "interface/InterfaceRoot.h"

#include <cstdint>
#include <string>

template <class Host>
void BindRootEditHooks(Host& h)
{
    auto root = [] { return g_pInterfaceRoot; };
    h.setTextInputActive = [root](int active) {
        if (root() != nullptr && root()->setTextInputActive)
            root()->setTextInputActive(active);
    };
    h.editMessage = [root](uint32_t message, uintptr_t wParam, intptr_t lParam) {
        return root() != nullptr && root()->editMessage ? root()->editMessage(message, wParam, lParam)
                                                        : std::string();
    };
    h.setEditText = [root](const std::string& text) {
        if (root() != nullptr && root()->setEditText)
            root()->setEditText(text);
    };
    h.imeOwner = [root] { return root() != nullptr && root()->imeOwner ? root()->imeOwner() : 0; };
    h.setImeOwner = [root](int owner) {
        if (root() != nullptr && root()->setImeOwner)
            root()->setImeOwner(owner);
    };
    h.drawImeCandidates = [root](int x, int y) {
        if (root() != nullptr && root()->drawImeCandidates)
            root()->drawImeCandidates(x, y);
    };
    h.whisperPartner = [root] {
        return root() != nullptr && root()->whisperPartner ? root()->whisperPartner() : std::string();
    };
}
