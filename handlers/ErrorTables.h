#pragma once
// The texts a refused request turns into, as data: by error code alone, and by the failed
// request's type and the code. Both links have their own tables. Portable: no Windows
// header.
#include <cstddef>
#include <cstdint>

// What a row does besides (or instead of) printing its texts.
enum ErrorReaction : uint8_t
{
    kErrorTextOnly = 0,
    kErrorFatalText,            // FatalClose with the text
    kErrorWarehouseRefresh,     // an open warehouse asks for its items again, then the text
    kErrorReturnToCity,         // the craft offers the return to the city (after the text)
    kErrorCreateNameTaken,      // the creation window's name state 3
    kErrorCreateStatBox,        // select-screen box unless missing or already open
    kErrorSelectBox,            // select-screen box
    kErrorCloseBuilding,        // the city frame closes the building, then the box
    kErrorWarpQuest,            // map's required quest, "Still in preparation." otherwise
    kErrorShopWarpQuest,        // map's required quest, nothing when not found
    kErrorDialogBox,            // a Windows message box over the main window
    kErrorCloseBazaar,          // the text, then the private shop closes
    kErrorRefreshBazaar,        // the text, then the visited shop is asked again
    kErrorNationName,           // second text formatted with the nation of parameter 2
};

// How a text takes its number.
enum ErrorFormat : uint8_t
{
    kErrorPlain = 0,
    kErrorParam1,               // "%d" with parameter 1
    kErrorThree,                // "%d" with 3
};

struct ErrorCodeRow
{
    uint16_t code;
    const char* text;           // null: no text
    const char* text2;          // a second line, or null
    uint32_t colour;
    uint8_t reaction;
    uint8_t format;
    // For codes whose text depends on the failed request: only when the request is one of
    // these (0 = unused); `otherText` for any other request (null: handled, no text).
    uint16_t onlyFor[2];
    const char* otherText;
};

constexpr int32_t kAnyCode = -1;      // a request's "otherwise" row
constexpr int8_t kSinkLine = -1;      // printed in the chat, not a box

struct ErrorRequestRow
{
    uint16_t request;
    int32_t code;               // kAnyCode: every code not listed before it
    const char* text;
    const char* text2;
    int8_t box;                 // box kind, or kSinkLine
    uint8_t reaction;
    uint8_t format;
};

const ErrorCodeRow* FieldErrorCodeRows(size_t* count);
const ErrorRequestRow* FieldErrorRequestRows(size_t* count);
const ErrorCodeRow* ImErrorCodeRows(size_t* count);
const ErrorRequestRow* ImErrorRequestRows(size_t* count);
