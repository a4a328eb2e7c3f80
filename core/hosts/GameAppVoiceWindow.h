#pragma once
// The voice chat window's hooks over the application: the shared editor, the voice-chat
// state, the scene, the own craft and the brigade page (set through g_bindVoiceChatWindow
// when the main interface makes the window).
class CGameApp;

void BindVoiceChatWindowHooks(CGameApp& app);
