using System;
using System.Globalization;
using QuarnEngine;

// The local notifications of the game state: scheduled, cancelled and cleared through the
// engine's notification services.
public partial class GameAppController
{
    public const string NotificationNotice = "Notification: ";
    public const string NotificationTimeSeparator = " at ";

    public static void ScheduleNotification(string action, string body, DateTime fireTime, int hasAction)
    {
        Debug.Log(NotificationNotice + body + NotificationTimeSeparator + fireTime.ToString("yyyy-MM-dd HH:mm:ss", CultureInfo.InvariantCulture));
        LocalNotification notification = new LocalNotification();
        notification.fireDate = fireTime;
        notification.alertAction = action;
        notification.alertBody = body;
        notification.hasAction = hasAction != 0;
        NotificationServices.ScheduleLocalNotification(notification);
    }

    // Discards the notifications already delivered.
    public static void ClearNotifications()
    {
        NotificationServices.ClearLocalNotifications();
    }

    // Cancels every scheduled notification.
    public static void RegisterNotificationTypes()
    {
        NotificationServices.CancelAllLocalNotifications();
    }
}
