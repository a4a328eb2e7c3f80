#pragma once
// Gives the interface root its frame animation: a CFrameAnimation made when one is played,
// loaded from its archive, started with the root's end kind and Escape rule, advanced,
// drawn, invalidated and restored with a lost device, and released through the root's
// animation hooks.
class CInterfaceRoot;

void BindFrameAnimation(CInterfaceRoot& root);
