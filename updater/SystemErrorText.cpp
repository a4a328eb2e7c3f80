/*
 * Looks an error number up in the system's message table; insert placeholders stay unexpanded.
 */
#include "updater/SystemErrorText.h"

std::string SystemErrorText(DWORD error)
{
    char text[256] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                   text, sizeof(text), nullptr);
    return text;
}
