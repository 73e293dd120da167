/*
 * Keeps the process-wide list of scheduled notifications and hands over those whose time has come,
 * measured against the wall clock.
 */
#include "Platform/UIKit/LocalNotification.h"

#include <ctime>

namespace Quarn
{
LocalNotificationSchedule& LocalNotificationSchedule::Shared()
{
    static LocalNotificationSchedule schedule;
    return schedule;
}

double LocalNotificationSchedule::Now()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // Shifts Unix time to the 2001 epoch: 978307260 becomes 60.
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9 - kTimeIntervalSince1970OfReferenceDate;
}

void LocalNotificationSchedule::DeliverDue(double now, const std::function<void(const UILocalNotification&)>& deliver)
{
    std::vector<UILocalNotification> due;
    for (auto it = m_Scheduled.begin(); it != m_Scheduled.end();)
    {
        // A date equal to `now` is already due.
        if (it->fireDate <= now)
        {
            due.push_back(*it);
            // erase answers the next element, so nothing is skipped and schedule order is kept.
            it = m_Scheduled.erase(it);
        }
        else
            ++it;
    }
    // Delivered after the schedule is settled: a delivery may schedule again.
    for (const UILocalNotification& notification : due)
        deliver(notification);
}
} // namespace Quarn
