#pragma once
// The system's own description of an error code, for the download traces.
#include "core/services/WindowsHeaders.h"

#include <string>

// The text FormatMessage gives for `error`, cut to 255 characters; empty when it has none.
std::string SystemErrorText(DWORD error);
