#pragma once
// The `.x` templates registered before every model load: the standard templates in their
// text form with their published identifiers, and the skinning templates. Portable text.
#include <cstddef>

// "xof 0303txt 0032" followed by the standard templates back to back.
extern const char kStandardXTemplates[];
