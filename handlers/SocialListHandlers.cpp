// The IM server's friend-list and reject-list answers: the records are read bounded by the
// body (a count that is negative or larger than the records held reads what is there)
// and handed to the community window's lists through the host. None prints a line.
#include "handlers/BodyReader.h"
#include "handlers/HandlerHost.h"
#include "handlers/ImChatBodies.h"
#include "handlers/ServerHandlers.h"

#include <vector>

namespace
{
using Change = SocialListChange;

// A counted list body (i32 count, then 21-byte records).
void ChangeCounted(IHandlerHost& host, Change change, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    uint32_t count = 0;
    if (!reader.Read(&count))
        return;
    const int records =
        reader.RecordCount(sizeof count, sizeof(ChatListRecord), int64_t(static_cast<int32_t>(count)));
    std::vector<ChatListRecord> list(size_t(records > 0 ? records : 0));
    for (int i = 0; i < records; ++i)
        reader.ReadRecord(sizeof count, i, &list[size_t(i)]);
    host.ChangeSocialList(change, list.data(), records);
}

// A body of one record or of one name (the state then reads 0).
void ChangeOne(IHandlerHost& host, Change change, const uint8_t* body, int length, size_t bodySize)
{
    CBodyReader reader(body, length);
    ChatListRecord record = {};
    if (reader.ReadBytes(0, &record, bodySize) != bodySize)
        return;
    host.ChangeSocialList(change, &record, 1);
}
}  // namespace

namespace Handlers
{

void OnChatFriendListLoadingOk(IHandlerHost& host, const uint8_t* body, int length)
{
    ChangeCounted(host, Change::FriendLoad, body, length);   // 0x8113
}

void OnChatFriendListInsertOk(IHandlerHost& host, const uint8_t* body, int length)
{
    ChangeOne(host, Change::FriendInsert, body, length, sizeof(ChatListRecord));   // 0x8115
}

void OnChatFriendListDeleteOk(IHandlerHost& host, const uint8_t* body, int length)
{
    ChangeOne(host, Change::FriendDelete, body, length, sizeof(ChatListName));   // 0x8117
}

void OnChatFriendListRefreshOk(IHandlerHost& host, const uint8_t* body, int length)
{
    ChangeCounted(host, Change::FriendRefresh, body, length);   // 0x8119
}

void OnChatRejectListLoadingOk(IHandlerHost& host, const uint8_t* body, int length)
{
    ChangeCounted(host, Change::RejectLoad, body, length);   // 0x811A
}

void OnChatRejectListInsertOk(IHandlerHost& host, const uint8_t* body, int length)
{
    ChangeOne(host, Change::RejectInsert, body, length, sizeof(ChatListName));   // 0x811C
}

void OnChatRejectListDeleteOk(IHandlerHost& host, const uint8_t* body, int length)
{
    ChangeOne(host, Change::RejectDelete, body, length, sizeof(ChatListName));   // 0x811E
}

}  // namespace Handlers
