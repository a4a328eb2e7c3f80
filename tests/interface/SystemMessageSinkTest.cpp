// Lines printed through the system-message sink: dropped for good outside the game,
// passed unchanged to the chat window inside it.
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/SystemMessageSink.h"
#include "windows/community/ChatWindow.h"

#include <gtest/gtest.h>

#include <string>

TEST(SystemMessageSink, DropsLinesOutsideTheGameAndPassesThemUnchangedInside)
{
    CSystemMessageSink sink;
    EXPECT_EQ(0, sink.AddMessage("no root yet", 0xC8C8C8, kChatSystem, nullptr, 0));

    CInterfaceRoot root;
    // Select screen (state 3): no main interface, so the line is lost.
    EXPECT_EQ(0, sink.AddMessage("printed at the select screen", 0xC8C8C8, kChatSystem, nullptr, 0));

    root.CreateInGameInterface();
    const std::vector<CChatWindow::Line>& lines = root.mainInterface->chatWindow->lines;
    EXPECT_TRUE(lines.empty()) << "nothing printed earlier shows up later";

    struct Case { const char* text; uint32_t colour; int kind; const char* partner; int data; };
    const Case cases[] = {
        {"\\r 10 sec\\r      until game exit.", 0xFFA8, kChatSystem, nullptr, 0},
        {"\"[pilot] hello", 0xDC92DC, kChatWhisper, "pilot", 77},
        {"[Notice] maintenance", 0x00FFA8, kChatNotice, nullptr, 0},
        {"[Help] press F1", 0x00FFA8, kChatHelp, nullptr, 0},
    };
    for (const Case& c : cases)
        sink.AddMessage(c.text, c.colour, c.kind, c.partner, c.data);
    ASSERT_EQ(4u, lines.size());
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i].text, lines[i].text);
        EXPECT_EQ(cases[i].colour, lines[i].colour);
        EXPECT_EQ(cases[i].kind, lines[i].kind);
        EXPECT_EQ(cases[i].partner ? cases[i].partner : "", lines[i].whisperPartner);
        EXPECT_EQ(cases[i].data, lines[i].whisperData);
    }

    // After leaving the game lines are dropped again.
    root.DeleteInGameInterface();
    EXPECT_EQ(nullptr, g_pChatWindow);
    EXPECT_EQ(0, sink.AddMessage("after leaving", 0xC8C8C8, kChatSystem, nullptr, 0));

    // The sink has no children: Tick counts none and Render draws nothing.
    sink.Tick();
    EXPECT_EQ(0, sink.childCount);
}
