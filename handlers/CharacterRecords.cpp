/*
 * Condenses a full character record and a separate gear block into one select-screen summary.
 */
#include "handlers/CharacterRecords.h"

#include <cstring>

CharacterSummary MakeCharacterSummary(const CharacterRecord& record, const GearBlock& gear)
{
    CharacterSummary summary;
    // This also supplies the name's terminator, since only 19 of its 20 bytes are copied.
    std::memset(&summary, 0, sizeof summary);
    // The name keeps a terminator inside its field.
    std::memcpy(summary.name, record.name, sizeof summary.name - 1);
    summary.characterUniqueNumber = record.characterUniqueNumber;
    summary.race = record.race;
    summary.unitKind = record.unitKind;
    summary.avatarKind = record.avatarKind;
    summary.summaryByte52 = record.summaryByte52;
    summary.gear = gear;
    return summary;
}
