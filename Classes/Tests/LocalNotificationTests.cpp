// Local notifications: handles, the in-process schedule, due delivery and the received list.
#include "Classes/Quarn/EngineHooks.h"
#include "Classes/Quarn/LocalNotifications.h"
#include "Classes/QuarnAppController.h"
#include "Platform/UIKit/NotificationCenter.h"

#include <gtest/gtest.h>

using namespace Quarn;

namespace
{
// The schedule is one shared object for the whole process, so entries and switches left by one
// test would reach the next; this fixture puts both back after each test.
class LocalNotificationTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        LocalNotificationSchedule& s = LocalNotificationSchedule::Shared();
        // Tests turn these switches off, so they go back on before the clearing calls, which then
        // run in the ordinary state.
        s.SetClassAvailable(true);
        s.SetRespondsToScheduledLocalNotifications(true);
        s.cancelAllLocalNotifications();
        ClearLocalNotifications();
    }
};
} // namespace

TEST_F(LocalNotificationTest, HandlesCarryWhatScriptsSetAndScheduleACopy)
{
    LocalNotificationHandle handle = nullptr;
    LocalNotificationCreate(handle);
    ASSERT_NE(handle, nullptr);
    LocalNotificationSetFireDate(handle, 0);
    LocalNotificationSetAlertBody(handle, "body");
    LocalNotificationSetAlertAction(handle, "Play");
    LocalNotificationSetHasAction(handle, false);
    ScheduleLocalNotification(handle);
    // Changing and then destroying the handle after scheduling shows that the schedule keeps its
    // own copy: a null text clears the handle's body, yet the entry checked below still reads
    // "body".
    LocalNotificationSetAlertBody(handle, nullptr);
    EXPECT_FALSE(handle->alertBody.has_value());
    LocalNotificationDestroy(handle);
    EXPECT_EQ(handle, nullptr);
    const auto& scheduled = LocalNotificationSchedule::Shared().scheduledLocalNotifications();
    ASSERT_EQ(scheduled.size(), 1u);
    EXPECT_EQ(scheduled[0].fireDate, 0); // the reference date itself
    EXPECT_EQ(scheduled[0].alertBody, "body");
    EXPECT_EQ(scheduled[0].alertAction, "Play");
    EXPECT_FALSE(scheduled[0].hasAction);
    // The reference date is 2001-01-01T00:00:00Z.
    EXPECT_GT(LocalNotificationSchedule::Now(), 25.0 * 365 * 86400 - 86400 * 10);
}

TEST_F(LocalNotificationTest, WithoutTheClassEveryCallDoesNothing)
{
    LocalNotificationSchedule::Shared().SetClassAvailable(false);
    // Starts as a bogus non-null pointer, so the null checked below must have been written by
    // Create. The setters and the schedule call then get that null handle and must do nothing with
    // it.
    LocalNotificationHandle handle = reinterpret_cast<LocalNotificationHandle>(1);
    LocalNotificationCreate(handle);
    EXPECT_EQ(handle, nullptr);
    LocalNotificationSetAlertBody(handle, "x");
    LocalNotificationSetFireDate(handle, 5);
    ScheduleLocalNotification(handle);
    EXPECT_TRUE(LocalNotificationSchedule::Shared().scheduledLocalNotifications().empty());
}

TEST_F(LocalNotificationTest, CancellingAllNeedsAnApplicationThatListsItsSchedule)
{
    struct Case
    {
        bool responds;
        size_t left;
    } cases[] = {{true, 0}, {false, 1}};
    for (const Case& c : cases)
    {
        LocalNotificationSchedule& s = LocalNotificationSchedule::Shared();
        // Each case starts from an empty schedule, so the count afterwards tells only what
        // happened to its single entry: 0 left when the application lists its schedule, 1 when it
        // does not.
        s.cancelAllLocalNotifications();
        s.scheduleLocalNotification(UILocalNotification{});
        s.SetRespondsToScheduledLocalNotifications(c.responds);
        CancelAllLocalNotifications();
        EXPECT_EQ(s.scheduledLocalNotifications().size(), c.left);
    }
}

TEST_F(LocalNotificationTest, ADueNotificationReachesTheControllerAndTheReceivedList)
{
    IEngineHooks engine;
    QuarnAppController controller(engine, ShellOptions{});
    std::vector<Notification> posted;
    const int token = NotificationCenter::Default().AddObserver("kQuarnDidReceiveLocalNotification",
                                                                [&](const Notification& n) { posted.push_back(n); });
    LocalNotificationSchedule& s = LocalNotificationSchedule::Shared();
    UILocalNotification soon, later;
    soon.fireDate = 100;
    soon.alertBody = "now";
    soon.alertAction = "Open";
    later.fireDate = 200;
    later.alertBody = "later";
    // Added in reverse order of date, so delivery has to go by fireDate and not by position. At
    // 150 the entry for 100 is due and leaves the schedule while the one for 200 stays, hence one
    // post and one entry left.
    s.scheduleLocalNotification(later);
    s.scheduleLocalNotification(soon);
    s.DeliverDue(150, [&](const UILocalNotification& n) { controller.DidReceiveLocalNotification(n); });
    // The observer's lambda refers to the local vector posted, so it must be removed before that
    // vector goes away.
    NotificationCenter::Default().RemoveObserver(token);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].userInfo, (std::map<std::string, std::string>{{"notification", "now"}, {"alertAction", "Open"}}));
    EXPECT_EQ(controller.ReceivedLocalNotifications(), std::vector<std::string>{"now"});
    EXPECT_EQ(s.scheduledLocalNotifications().size(), 1u);
    ClearLocalNotifications();
    EXPECT_TRUE(controller.ReceivedLocalNotifications().empty());
}
