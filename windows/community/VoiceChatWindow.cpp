#include "windows/community/VoiceChatWindow.h"

CVoiceChatWindow::CVoiceChatWindow(CNodeBase* parent) : CTracedWindow("CVoiceChatWindow", parent) {}

CVoiceChatWindow::~CVoiceChatWindow() = default;
