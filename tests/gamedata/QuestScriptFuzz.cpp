// Fuzz entry of the quest script language: the input is split at its first zero byte
// into a head and an entry, parsed into a fresh table.
#include "gamedata/QuestScriptParser.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const void* zero = std::memchr(data, 0, size);
    const size_t headLength = zero != nullptr ? size_t(static_cast<const uint8_t*>(zero) - data) : 0;
    const size_t entryStart = zero != nullptr ? headLength + 1 : 0;
    QuestTable table;
    // Variables live for a whole run of the client; here every input starts without any.
    CQuestVariableTable::Global().Clear();
    ParseQuestScript(reinterpret_cast<const char*>(data), headLength,
                     reinterpret_cast<const char*>(data) + entryStart, size - entryStart, table);
    return 0;
}
