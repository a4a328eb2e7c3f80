#pragma once
// The character creation window. So far it holds the name field that the creation
// state's text input fills; the rest of the screen comes with the front-end work.
// Portable.

class CCharacterCreateWindow
{
public:
    static constexpr int kNameSize = 20;

    // Sets g_pCharacterCreateWindow.
    CCharacterCreateWindow();
    ~CCharacterCreateWindow();
    CCharacterCreateWindow(const CCharacterCreateWindow&) = delete;
    CCharacterCreateWindow& operator=(const CCharacterCreateWindow&) = delete;

    char name[kNameSize] = {};   // zero-padded
};

// The creation window while it exists, else null.
extern CCharacterCreateWindow* g_pCharacterCreateWindow;
