/*
 * Carries out what SubmitChatLine decides about a typed line. SubmitInput gathers the context from
 * the host, the voice bridge and the window, passes it on with a copy of the line, and then
 * applies the result step by step: requests, messages, voice step, settings, printed lines. Most
 * effects go through g_chatSubmitHost, whose hooks are tested before use, so an unbound one skips
 * its step. Voice steps go to g_pVoiceBridge, which may be null.
 */
#include "windows/community/ChatWindow.h"

#include <cstring>
#include <string>

#include "handlers/VoiceBridge.h"
#include "windows/community/ChatSubmission.h"

namespace
{
constexpr int kBrigadeCallBox = 54;
constexpr int kCallBoxTimeout = 30;

// Chat messages travel as type, addressee and text; the other kinds travel as a type with raw body
// bytes, and field chooses between the two senders.
void Send(const ChatOutMessage& message)
{
    if (message.kind == ChatOutMessage::kChat) {
        if (g_chatSubmitHost.sendChat)
            g_chatSubmitHost.sendChat(message.type, message.addressee.c_str(), message.text.c_str());
        return;
    }
    auto& send = message.field ? g_chatSubmitHost.sendField : g_chatSubmitHost.sendIm;
    if (send)
        send(message.type, message.body.data(), message.body.size());
}

// The voice step of a command goes to the bridge, which keeps the voice state.
void RunVoiceRequest(CChatWindow& window, const ChatSubmitResult& result)
{
    CVoiceBridge* bridge = g_pVoiceBridge;
    switch (result.voice) {
    case ChatVoiceRequest::kNone:
        return;
    case ChatVoiceRequest::kCall:
        if (bridge != nullptr)
            bridge->RequestCall(result.voicePartner.c_str());
        return;
    case ChatVoiceRequest::kFormationCall:
        // The setting is passed as decimal text, so 2 becomes "2".
        if (bridge != nullptr)
            bridge->AskFormationCall(std::to_string(result.groupSetting).c_str());
        return;
    case ChatVoiceRequest::kBrigadeCall:
        // Without a bridge there is no state to hold the answer, so the question box is not opened
        // either.
        if (bridge == nullptr)
            return;
        if (g_chatSubmitHost.openBox)
            g_chatSubmitHost.openBox(kBrigadeCallBox, "Do you want to go through brigade voice chat?", kCallBoxTimeout);
        // Marks this side as the one that started the call and moves to linking as soon as the box
        // is requested, without waiting for its answer.
        bridge->State().initiator = 1;
        bridge->State().state = kVoiceLinking;
        return;
    case ChatVoiceRequest::kEndGroup:
        window.CloseGroupVoiceChat();
        return;
    case ChatVoiceRequest::kEndCall:
        if (bridge != nullptr)
            bridge->EndCall();
        return;
    }
}

void Print(const ChatOutLine& line)
{
    if (g_chatSubmitHost.print)
        g_chatSubmitHost.print(line.text.c_str(), line.colour, line.kind);
}
}  // namespace

// Return while typing: the typed line goes out by its prefix, whisper or command (the
// portable submission decides), then the editor starts again with the kept prefix.
void CChatWindow::SubmitInput()
{
    ChatSubmitContext context;
    if (g_chatSubmitHost.fillContext)
        g_chatSubmitHost.fillContext(&context);
    // Set after fillContext, as are the two accept settings below, so these values replace
    // whatever the host filled in.
    if (g_pVoiceBridge != nullptr)
        context.voiceState = g_pVoiceBridge->State().state;
    context.acceptFight = acceptFight;
    context.acceptTrade = acceptTrade;
    // One byte longer than the limit and zeroed, so the copy is terminated even when inputLine is
    // full.
    char line[kInputLimit + 1] = {};
    std::memcpy(line, inputLine, strnlen(inputLine, kInputLimit));
    const ChatSubmitResult result = SubmitChatLine(line, context);
    // Leaves before any effect, with the editor and inputLine untouched, so the player can go on
    // editing.
    if (result.keepText)
        return;

    if (!result.showCharacter.empty() && g_chatSubmitHost.showCharacter)
        g_chatSubmitHost.showCharacter(result.showCharacter.c_str());
    if (result.partyWarp && g_chatSubmitHost.requestPartyWarp)
        g_chatSubmitHost.requestPartyWarp(result.partyWarpMap.c_str());
    if (result.listSignBoard && g_chatSubmitHost.listSignBoard)
        g_chatSubmitHost.listSignBoard();
    for (const ChatOutMessage& message : result.messages)
        Send(message);
    if (result.raiseMoveCountdown && g_chatSubmitHost.raiseMoveCountdown)
        g_chatSubmitHost.raiseMoveCountdown();
    if (result.hideFormationWindow && g_chatSubmitHost.hideFormationWindow)
        g_chatSubmitHost.hideFormationWindow();
    RunVoiceRequest(*this, result);
    // Clearing comes before the result's own lines are printed further down; the other way round
    // could wipe them.
    if (result.clearAll)
        ClearAll();
    // A negative value means the command did not touch the setting; 0 and above replace it.
    if (result.acceptFight >= 0)
        acceptFight = result.acceptFight;
    if (result.acceptTrade >= 0)
        acceptTrade = result.acceptTrade;
    if (result.closeWindowMode >= 0) {
        closeWindowMode = result.closeWindowMode;
        if (g_chatSubmitHost.setBoxCloseWindowMode)
            g_chatSubmitHost.setBoxCloseWindowMode(closeWindowMode);
    }
    for (const ChatOutLine& printed : result.lines)
        Print(printed);

    // The end: the editor and the line start empty, or with the kept prefix.
    if (host.resetEditor)
        host.resetEditor();
    std::memset(inputLine, 0, kInputLimit);
    // The prefix goes in after the reset, which would otherwise remove it, and into both the
    // editor and inputLine so that the two agree.
    if (result.keptPrefix != 0) {
        const char prefix[2] = {result.keptPrefix, '\0'};
        if (host.setEditText)
            host.setEditText(prefix);
        inputLine[0] = result.keptPrefix;
    }
}
