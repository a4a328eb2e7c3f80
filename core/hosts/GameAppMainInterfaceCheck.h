#pragma once
// The check that the client bound every hook the main interface reads (its host and its
// tooltip host), made once the interface's last binder has run.
class CMainInterface;

// Checks the hooks of one main interface: each one left unbound reports its name.
void CheckMainInterfaceHooks(const CMainInterface& hud);
// Runs the check after the binding of each new main interface's character windows, the
// last of its binders (the mission window binds the last two host hooks there). Installed
// after every other binding of the main interface.
void BindMainInterfaceCheck();
