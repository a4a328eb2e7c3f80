// The main interface's sign-board operations: the manager builds the capital's board at
// every map load, rebuilds it when the own nation changes, and lists its strings on the
// chat's request.
#include "interface/MainInterface.h"

#include "windows/community/SignBoardManager.h"

void CMainInterface::CreateSignBoard(int mapNumber)
{
    if (!signBoardManager)
        return;
    signBoardManager->CreateBoard(mapNumber);
    signBoardManager->ReleaseBoard();
}

void CMainInterface::ResetSignBoard()
{
    if (!signBoardManager)
        return;
    signBoardManager->Clear();
    const auto& map = signBoardManager->host.currentMap;
    CreateSignBoard(map ? map() : 0);
}

void CMainInterface::ListSignBoardStrings()
{
    if (signBoardManager)
        signBoardManager->PrintStrings();
}
