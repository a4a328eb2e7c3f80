#pragma once
// The data builder's "quests" command.
#include <string>

// Prints every quest the archive defines as the client parses it; 0 when every entry
// parsed, 1 otherwise.
int PrintQuestArchive(const std::string& path, const std::string& key);
