#include "windows/items/CharacterInfoWindow.h"

CCharacterInfoWindow::CCharacterInfoWindow(CNodeBase* parent) : CTracedWindow("CCharacterInfoWindow", parent) {}

CCharacterInfoWindow::~CCharacterInfoWindow() = default;
