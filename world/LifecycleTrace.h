#pragma once
// The lifecycle trace is one of the core services (core/LifecycleTrace.h), so that
// components below the world (text, sound, sockets, the game-info cache) report their
// steps too; world code may keep including it by this name.
#include "core/LifecycleTrace.h"
