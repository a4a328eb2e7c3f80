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

    // Where the name text sits on a screen of the given size.
    static float NameX(int screenWidth) { return static_cast<float>(screenWidth / 2 - 105); }
    static float NameY(int screenHeight) { return static_cast<float>(screenHeight - 120); }

    // The background of one input-method candidate row. Its pictures come with the
    // front-end work; until then the row shows no background.
    void DrawStatBar(float x, float y, float width);

    char name[kNameSize] = {};   // zero-padded
};

// The creation window while it exists, else null.
extern CCharacterCreateWindow* g_pCharacterCreateWindow;
