#pragma once
// For tests that enter the game on the stand-in's sample store lists.
#include <string>

class AppHarness;

// The sample store lists name their characters 1 and 2 where the sample accounts have
// 2001 and 2002: gives the lists to the accounts' characters (entries already numbered
// so stay). The stand-in reads the file at the first game start.
bool GiveStoreListsToTheAccounts(const std::string& work);

// The application object logged in as the sample pilot at the select screen (state 3),
// with its field and IM sockets made on the harness's window but not yet connected.
void ReadyAtTheSelectScreen(AppHarness& harness);
