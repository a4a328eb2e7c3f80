/*
 * Keeps quest variables that are written once: both setters build a whole record through Define,
 * which refuses a taken name, and store it only when every check has passed. A pointer from Find
 * refers into the map and holds until Clear.
 */
#include "gamedata/QuestVariableTable.h"

#include <cstring>

const QuestVariable* CQuestVariableTable::Find(const std::string& name) const
{
    auto it = variables_.find(name);
    return it == variables_.end() ? nullptr : &it->second;
}

bool CQuestVariableTable::Define(const std::string& name, QuestVariable& out)
{
    if (name.size() >= sizeof out.name || variables_.count(name) != 0)
        return false;
    // Zeroing first supplies the terminator that the copy leaves out, so a 255-byte name fits and
    // one of 256 is refused.
    std::memset(&out, 0, sizeof out);
    std::memcpy(out.name, name.data(), name.size());
    return true;
}

bool CQuestVariableTable::SetInteger(const std::string& name, int32_t value)
{
    QuestVariable variable;
    if (!Define(name, variable))
        return false;
    variable.type = kInteger;
    variable.integer = value;
    variables_[name] = variable;
    return true;
}

bool CQuestVariableTable::SetText(const std::string& name, const std::string& text)
{
    QuestVariable variable;
    if (!Define(name, variable) || text.size() >= sizeof variable.text)
        return false;
    variable.type = kText;
    std::memcpy(variable.text, text.data(), text.size());
    variables_[name] = variable;
    return true;
}

CQuestVariableTable& CQuestVariableTable::Global()
{
    static CQuestVariableTable table;
    return table;
}
