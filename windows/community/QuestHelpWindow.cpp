#include "windows/community/QuestHelpWindow.h"

CQuestHelpWindow::CQuestHelpWindow(CNodeBase* parent) : CTracedWindow("CQuestHelpWindow", parent) {}

CQuestHelpWindow::~CQuestHelpWindow() = default;
