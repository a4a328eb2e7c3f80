#pragma once
// The checks that the client bound every hook the interface root and its in-game group
// read, each made where the group's last binder has run: the root's own hooks once the
// start-up binders are done, and the in-game group (the root's window table, the target
// indicator, the status bar, the notice images and the message boxes) each time the
// in-game interface is made and bound.
class CInterfaceRoot;

// The root's own hooks, its frame animation's and its private shops'.
void CheckInterfaceRootHooks(const CInterfaceRoot& root);
// The in-game group of the root's current main interface (nothing without one).
void CheckInGameInterfaceHooks(const CInterfaceRoot& root);
