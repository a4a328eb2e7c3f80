#pragma once
// For tests that enter the game on the stand-in's sample store lists.
#include <string>

// The sample store lists name their characters 1 and 2 where the sample accounts have
// 2001 and 2002: gives the lists to the accounts' characters (entries already numbered
// so stay). The stand-in reads the file at the first game start.
bool GiveStoreListsToTheAccounts(const std::string& work);
