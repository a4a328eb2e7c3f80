// The IM server's error texts as data: by error code (some depend on the failed request),
// then by the failed request and the code. All are chat lines in colour 0xFFF6, kind 0.
#include "handlers/ErrorTables.h"

namespace
{
// A row with no tie to a request: the pair stays {0, 0} and the alternative text null, so the text
// depends on the code alone.
#define C(code, text) {code, text, nullptr, 0xFFF6, kErrorTextOnly, kErrorPlain, {0, 0}, nullptr}
// The first text belongs to the one or two requests given, with 0 filling an unused place, and
// `other` is the wording for the remaining requests. Code 0x2904 speaks of the friends list for
// request 0x8116 and of the reject list otherwise.
#define CFOR(code, text, first, second, other) \
    {code, text, nullptr, 0xFFF6, kErrorTextOnly, kErrorPlain, {first, second}, other}

const ErrorCodeRow kCodeRows[] = {
    CFOR(0x2002, "That user is not currently logged into the game.", 0x8114, 0x811B, nullptr),
    C(0x2465, "Cannot invite others."),
    C(0x2470, "Not enough formation members to create a brigade."),
    C(0x2471, "A brigade of the same name already exists."),
    C(0x2472, "You have already joined the brigade."),
    C(0x2473, "You do not have the authority to perform that action."),
    C(0x2474, "You did not join the brigade."),
    C(0x2475, "Brigade of belonging is not unanimous."),
    C(0x2476, "Member does not exist in brigade."),
    CFOR(0x2477, "Cannot create brigade as formation has not been created.", 0x8200, 0,
         "Not in a formation flight state."),
    C(0x2478, "Corresponding brigade does not exist."),
    C(0x2804, "This user currently has whispers disabled."),
    C(0x2900, "That character name is invalid."),
    C(0x2901, "You have been registered to the reject list."),
    C(0x2902, "Already registered to the list."),
    C(0x2903, "You have reached the maximum number of users that can be registered to the list."),
    CFOR(0x2904, "That name does not exixt in your friends list.", 0x8116, 0,
         "That name does not exist in your reject list."),
};

#define L(request, code, text) {request, code, text, nullptr, kSinkLine, kErrorTextOnly, kErrorPlain}

// The kAnyCode row of 0x8200 stands after that request's exact codes. Keep it there, since a
// search that stops at the first match would otherwise never reach them.
const ErrorRequestRow kRequestRows[] = {
    L(0x8130, 0x2649, "Trade chat is available only if you are over level 20."),
    L(0x8130, 0x4005, "You cannot use trade chat prior to selecting a nation."),
    L(0x8200, 0x247B, "Brigade name is invalid."),
    L(0x8200, 0x2649, "Creating a brigade is available only if you are over level 20."),
    L(0x8200, 0x4005, "You cannot create a brigade prior to choosing a nation."),
    L(0x8200, kAnyCode, "You could not make brigade."),
    L(0x8114, 0x4005, "You cannot add an undecided user to your Friends list."),
    L(0x8114, 0x2655, "You cannot add a member of the opposing nation to your Friends list."),
};

#undef C
#undef CFOR
#undef L
}  // namespace

// The count comes from the array itself, so a new row needs no other change. The rows are static
// and stay valid for the whole run; `count` is written unconditionally and must not be null.
const ErrorCodeRow* ImErrorCodeRows(size_t* count)
{
    *count = sizeof kCodeRows / sizeof kCodeRows[0];
    return kCodeRows;
}

const ErrorRequestRow* ImErrorRequestRows(size_t* count)
{
    *count = sizeof kRequestRows / sizeof kRequestRows[0];
    return kRequestRows;
}
