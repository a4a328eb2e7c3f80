#include "frontend/CharacterSelectScreen.h"

CCharacterSelectScreen::CCharacterSelectScreen(CNodeBase* parent) : CTracedWindow("CCharacterSelectScreen", parent) {}

CCharacterSelectScreen::~CCharacterSelectScreen() = default;
