#pragma once
// The warp event's question as the stand-in sends it (T_FC_EVENT_CALL_WARP_EVENT_REQUEST
// {u32 event, u32 time-out in milliseconds, char[128] question}): a box the server opens,
// with OK and Cancel, that goes by itself when its time is out and whose OK answers with
// the event's number (T_FC_EVENT_CALL_WARP_EVENT_REQUEST_ACK {u32 event}).
#include "net/MessageTypes.h"
#include "tests/support/HexText.h"

#include <cstdint>
#include <string>

// The whole message, its type first, in the lower-case hex of a script's "packet" step.
inline std::string WarpQuestionMessage(uint32_t event, uint32_t timeoutMs, const char* question)
{
    const uint16_t type = T_FC_EVENT_CALL_WARP_EVENT_REQUEST;
    return HexOf(&type, sizeof type) + HexU32(event) + HexU32(timeoutMs) + HexField(question, 128);
}

// The script's step that sends the question once the file `goFile` appears in the
// stand-in's folder.
inline std::string WarpQuestionStep(const std::string& goFile, uint32_t event, uint32_t timeoutMs,
                                    const char* question)
{
    return "field wait-file " + goFile + "\nfield packet " + WarpQuestionMessage(event, timeoutMs, question) + "\n";
}
