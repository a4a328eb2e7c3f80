// The user variables of the quest scripts: one table for the whole run, shared by every
// entry of the archive, ordered by name. Portable.
#pragma once

#include <cstdint>
#include <map>
#include <string>

struct QuestVariable {
    char name[256];
    int32_t type;  // 0 integer, 1 text
    int32_t integer;
    char text[256];
};

class CQuestVariableTable {
public:
    static constexpr int32_t kInteger = 0;
    static constexpr int32_t kText = 1;

    const QuestVariable* Find(const std::string& name) const;
    // Defines the variable and returns true; false (nothing changes) when the name is
    // already defined or longer than 255 bytes.
    bool SetInteger(const std::string& name, int32_t value);
    bool SetText(const std::string& name, const std::string& text);
    void Clear() { variables_.clear(); }

    // The run's one table.
    static CQuestVariableTable& Global();

private:
    bool Define(const std::string& name, QuestVariable& out);

    std::map<std::string, QuestVariable> variables_;
};
