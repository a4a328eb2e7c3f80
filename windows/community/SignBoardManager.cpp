#include "windows/community/SignBoardManager.h"

CSignBoardManager::CSignBoardManager(CNodeBase* parent) : CTracedWindow("CSignBoardManager", parent) {}

CSignBoardManager::~CSignBoardManager() = default;
