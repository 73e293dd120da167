// The engine's local-notification functions over the platform's schedule
// (Platform/UIKit/LocalNotification.h): handles that scripts fill and schedule, and the list of
// notifications delivered to the application, which scripts empty. Without the notification
// class every handle is null and every call does nothing. Main thread only.
//
// The notification is a plain record: the class's presence is the schedule's flag (in place of
// NSClassFromString), the fire date is kept as the seconds since the reference date (no NSDate
// made with initWithTimeIntervalSinceReferenceDate:), and the setters (setFireDate:,
// setAlertBody:, setAlertAction:, setHasAction:) store the record's fields; scheduling is the
// schedule's scheduleLocalNotification:.
#pragma once

#include "Platform/UIKit/LocalNotification.h"

#include <vector>

namespace Quarn
{
using LocalNotificationHandle = UILocalNotification*;

void LocalNotificationCreate(LocalNotificationHandle& handle);
void LocalNotificationDestroy(LocalNotificationHandle& handle);
void LocalNotificationSetFireDate(LocalNotificationHandle handle, double secondsSinceReferenceDate);
// Null clears the text.
void LocalNotificationSetAlertBody(LocalNotificationHandle handle, const char* text);
void LocalNotificationSetAlertAction(LocalNotificationHandle handle, const char* text);
void LocalNotificationSetHasAction(LocalNotificationHandle handle, bool hasAction);
void ScheduleLocalNotification(LocalNotificationHandle handle);
void CancelAllLocalNotifications();
void ClearLocalNotifications();
// A copy of a notification the application received, appended to the received list.
void AddReceivedLocalNotification(const UILocalNotification& notification);
const std::vector<UILocalNotification*>& GetReceivedLocalNotifications();
} // namespace Quarn
