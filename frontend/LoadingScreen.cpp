#include "frontend/LoadingScreen.h"

CLoadingScreen::CLoadingScreen(CNodeBase* parent) : CTracedWindow("CLoadingScreen", parent) {}

CLoadingScreen::~CLoadingScreen() = default;
