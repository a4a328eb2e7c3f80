#include "frontend/CharacterCreateWindow.h"

CCharacterCreateWindow* g_pCharacterCreateWindow = nullptr;

CCharacterCreateWindow::CCharacterCreateWindow()
{
    g_pCharacterCreateWindow = this;
}

CCharacterCreateWindow::~CCharacterCreateWindow()
{
    if (g_pCharacterCreateWindow == this)
        g_pCharacterCreateWindow = nullptr;
}

void CCharacterCreateWindow::DrawStatBar(float, float, float)
{
}
