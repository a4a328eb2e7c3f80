#pragma once
// The music player window's host in the running client, and the folder prompt's and the
// delete question's answers.

class CGameApp;

// Binds every music player window the main interface makes, and the box answers of kinds
// 78 and 79.
void BindMusicPlayer(CGameApp& app);
