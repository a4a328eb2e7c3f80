#include "windows/community/MusicPlayerWindow.h"

CMusicPlayerWindow::CMusicPlayerWindow(CNodeBase* parent) : CTracedWindow("CMusicPlayerWindow", parent) {}

CMusicPlayerWindow::~CMusicPlayerWindow() = default;
