#pragma once
// The IM server's chat lines, game-master call reports and friend and reject lists, as
// their handlers read them. A chat line's text (its count of bytes) follows the fixed
// part. Portable: no Windows header.
#include <cstddef>
#include <cstdint>

#include "handlers/CharacterRecords.h"

#pragma pack(push, 1)
// A channel line: sender, then the text of `count` bytes.
struct MsgIcChatLine
{
    char senderName[20];
    uint8_t count;
};
using MsgIcChatAll = MsgIcChatLine;
using MsgIcChatParty = MsgIcChatLine;
using MsgIcChatGuild = MsgIcChatLine;
using MsgIcChatSellAll = MsgIcChatLine;
using MsgIcChatCashAll = MsgIcChatLine;
using MsgIcChatInfluenceAll = MsgIcChatLine;
// A whisper: sender, recipient, then the text of `count` bytes.
struct MsgIcChatPtop
{
    char senderName[20];
    char recipientName[20];
    uint8_t count;
};

// Game-master call reports.
struct MsgIcAdminCallgmInfoOk { int32_t waitingCalls; };
struct CallGmRecord
{
    uint8_t reserved0[4];
    char name[20];
    WireDateTime callTime;
    char text[100];
};
struct MsgIcAdminCallgmViewOk { uint32_t count; };
using MsgIcAdminCallgmViewOkRecord = CallGmRecord;
struct MsgIcAdminCallgmBringOk { uint32_t count; };
using MsgIcAdminCallgmBringOkRecord = CallGmRecord;

// Friend and reject lists.
struct ChatListRecord
{
    char name[20];
    uint8_t onlineState;                // 1 on line
};
struct ChatListName { char name[20]; };
struct MsgIcChatFriendlistLoadingOk { uint32_t count; };
using MsgIcChatFriendlistLoadingOkRecord = ChatListRecord;
using MsgIcChatFriendlistInsertOk = ChatListRecord;
using MsgIcChatFriendlistDeleteOk = ChatListName;
struct MsgIcChatFriendlistRefreshOk { uint32_t count; };
using MsgIcChatFriendlistRefreshOkRecord = ChatListRecord;
struct MsgIcChatRejectlistLoadingOk { uint32_t count; };
using MsgIcChatRejectlistLoadingOkRecord = ChatListRecord;
using MsgIcChatRejectlistInsertOk = ChatListName;
using MsgIcChatRejectlistDeleteOk = ChatListName;
#pragma pack(pop)

static_assert(sizeof(MsgIcChatLine) == 21 && offsetof(MsgIcChatLine, count) == 20, "chat line");
static_assert(sizeof(MsgIcChatPtop) == 41 && offsetof(MsgIcChatPtop, count) == 40, "whisper");
static_assert(sizeof(CallGmRecord) == 132, "call record size");
static_assert(offsetof(CallGmRecord, name) == 4 && offsetof(CallGmRecord, callTime) == 24 &&
                  offsetof(CallGmRecord, text) == 32, "call record offsets");
static_assert(sizeof(ChatListRecord) == 21 && offsetof(ChatListRecord, onlineState) == 20, "list record");
