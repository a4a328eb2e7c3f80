#pragma once
// The install hooks through which an application binds each new window, screen and HUD part.

// Empties every install hook. Each one captures the application that set it, and several are
// chained (a new binding calls the earlier one first), so a hook kept past its application
// would bind the next session's windows through a destroyed application as well.
void ClearInstallHooks();
