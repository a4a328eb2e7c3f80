// The community window's lists in the live client: the IM server's friend and reject
// answers change the pages the main interface's community window owns, and the reject
// list answers who is refused. Without the window (before the interface is made) the
// answers change nothing.
#include "core/GameAppHandlerHost.h"

#include "interface/MainInterface.h"
#include "windows/community/CommunityWindow.h"
#include "windows/community/RejectListPage.h"

namespace
{
CCommunityWindow* Community()
{
    CMainInterface* hud = g_pMainInterface;
    return hud != nullptr ? hud->communityWindow.get() : nullptr;
}
}  // namespace

bool CGameAppHandlerHost::IsRejectedName(const char* name) const
{
    const CCommunityWindow* community = Community();
    return community != nullptr && community->rejectPage && community->rejectPage->Contains(name);
}

void CGameAppHandlerHost::ChangeSocialList(SocialListChange change, const ChatListRecord* records, int count)
{
    if (CCommunityWindow* community = Community())
        community->ChangeSocialList(change, records, count);
}
