#include "Runtime/IMGUI/GUIManager.h"

#include <gtest/gtest.h>

TEST(GUIEventQueue, QueuedEventsAreOwnCopiesHandedOutOldestFirst)
{
    GUIManager manager;
    InputEvent down;
    down.type = InputEvent::kMouseDown;
    down.SetCommandName("Tap");
    manager.QueueEvent(down);
    down.SetCommandName("Changed"); // the queued copy keeps its own text
    InputEvent up;
    up.type = InputEvent::kMouseUp;
    manager.QueueEvent(up);

    InputEvent out;
    ASSERT_TRUE(manager.PopEvent(out));
    EXPECT_EQ(out.type, InputEvent::kMouseDown);
    EXPECT_STREQ(out.commandName, "Tap");
    ASSERT_TRUE(manager.PopEvent(out));
    EXPECT_EQ(out.type, InputEvent::kMouseUp);
    EXPECT_EQ(out.commandName, nullptr);
    EXPECT_FALSE(manager.PopEvent(out));
}
