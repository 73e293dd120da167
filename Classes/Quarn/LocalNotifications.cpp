/*
 * Manages caller-owned notification records and a separate process-wide list of received copies. A
 * handle is created, filled by the setters, scheduled and finally destroyed; the setters and
 * scheduling ignore a null handle. The received list owns its entries until
 * ClearLocalNotifications deletes them.
 */
#include "Classes/Quarn/LocalNotifications.h"

namespace Quarn
{
namespace
{
std::vector<UILocalNotification*>& Received()
{
    // Lives for the process, entries included, until scripts clear it.
    static auto* received = new std::vector<UILocalNotification*>();
    return *received;
}

// Null becomes "no text", while an empty string stays a present but empty text.
std::optional<std::string> Text(const char* text) { return text ? std::optional<std::string>(text) : std::nullopt; }
} // namespace

void LocalNotificationCreate(LocalNotificationHandle& handle)
{
    // Overwrites whatever the handle held, so an earlier notification must be destroyed first.
    handle = LocalNotificationSchedule::Shared().ClassAvailable() ? new UILocalNotification() : nullptr;
}

void LocalNotificationDestroy(LocalNotificationHandle& handle)
{
    delete handle;
    // Resets just this variable; other copies of the handle are left dangling.
    handle = nullptr;
}

void LocalNotificationSetFireDate(LocalNotificationHandle handle, double seconds)
{
    if (handle)
        handle->fireDate = seconds;
}

void LocalNotificationSetAlertBody(LocalNotificationHandle handle, const char* text)
{
    if (handle)
        handle->alertBody = Text(text);
}

void LocalNotificationSetAlertAction(LocalNotificationHandle handle, const char* text)
{
    if (handle)
        handle->alertAction = Text(text);
}

void LocalNotificationSetHasAction(LocalNotificationHandle handle, bool hasAction)
{
    if (handle)
        handle->hasAction = hasAction;
}

void ScheduleLocalNotification(LocalNotificationHandle handle)
{
    if (handle)
        LocalNotificationSchedule::Shared().scheduleLocalNotification(*handle);
}

void CancelAllLocalNotifications()
{
    LocalNotificationSchedule& schedule = LocalNotificationSchedule::Shared();
    if (schedule.RespondsToScheduledLocalNotifications())
        schedule.cancelAllLocalNotifications();
}

void ClearLocalNotifications()
{
    // Pointers taken from GetReceivedLocalNotifications are invalid after this, though the
    // returned vector reference stays usable.
    for (UILocalNotification* notification : Received())
        delete notification;
    Received().clear();
}

void AddReceivedLocalNotification(const UILocalNotification& notification) { Received().push_back(new UILocalNotification(notification)); }

const std::vector<UILocalNotification*>& GetReceivedLocalNotifications() { return Received(); }
} // namespace Quarn
