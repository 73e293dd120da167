// Stand-in for the platform's local notifications: notification records and the
// application's schedule. On Linux nothing is shown by the system: scheduled notifications are
// kept in this process, and one whose fire date has come while the application runs is handed
// to the application delegate (`DeliverDueLocalNotifications`, polled by the run loop). The
// notification class can be made absent for tests of the platform without it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Quarn
{
// Seconds from 1970 to the reference date, the first instant of 2001 (UTC).
constexpr double kTimeIntervalSince1970OfReferenceDate = 978307200.0;

struct UILocalNotification
{
    double fireDate = 0; // seconds since the reference date
    std::optional<std::string> alertBody, alertAction;
    bool hasAction = true;
};

class LocalNotificationSchedule
{
public:
    static LocalNotificationSchedule& Shared();

    // Whether the class "UILocalNotification" exists (true unless a test says otherwise).
    bool ClassAvailable() const { return m_ClassAvailable; }
    void SetClassAvailable(bool available) { m_ClassAvailable = available; }
    // Whether the application answers `scheduledLocalNotifications` (likewise).
    bool RespondsToScheduledLocalNotifications() const { return m_RespondsToScheduled; }
    void SetRespondsToScheduledLocalNotifications(bool responds) { m_RespondsToScheduled = responds; }

    void scheduleLocalNotification(const UILocalNotification& notification) { m_Scheduled.push_back(notification); }
    void cancelAllLocalNotifications() { m_Scheduled.clear(); }
    const std::vector<UILocalNotification>& scheduledLocalNotifications() const { return m_Scheduled; }

    // Hands every notification due at `now` (seconds since the reference date) to `deliver`,
    // in schedule order, and forgets it.
    void DeliverDue(double now, const std::function<void(const UILocalNotification&)>& deliver);
    // The current time in seconds since the reference date.
    static double Now();

private:
    std::vector<UILocalNotification> m_Scheduled;
    bool m_ClassAvailable = true;
    bool m_RespondsToScheduled = true;
};
} // namespace Quarn
