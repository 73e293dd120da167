// Internal calls of QuarnEngine.LocalNotification and NotificationServices over the shell's
// local notifications (ScriptPlatformServices). A LocalNotification keeps in its first field the
// address of a one-word holder that owns the platform notification (null when the system has
// none); after Destroy the setters find no holder and do nothing.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/Export/ScriptPlatformServices.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <new>
#include <string>

namespace
{
// Carries script calls on a local notification to a table of platform functions; a call whose
// table entry is empty does nothing. Creation stores a holder in the script object's native
// record, the setters and scheduling reach the platform notification through it, and Destroy frees
// both and clears the record. Scheduling looks the notification up the same way, so it has to come
// before Destroy. Cancelling and clearing take no object and go straight to the table.
struct NotificationHolder
{
    // Stays null when the platform offers no create function or that function returns null; the
    // holder itself still exists and still has to be freed.
    void* notification = nullptr;
};

// Folds three cases into null: no script object, no holder, and a holder without a platform
// notification. Callers therefore need one test.
void* Notification(ScriptingObjectPtr self)
{
    auto* holder = self ? static_cast<NotificationHolder*>(ScriptingNativeRecordGet(self)) : nullptr;
    return holder ? holder->notification : nullptr;
}

// Shared by the text properties. The table entry is passed in unchecked, because an empty one is
// caught here.
template <typename Setter>
void SetText(ScriptingObjectPtr self, ScriptingStringPtr text, Setter setter)
{
    void* notification = Notification(self);
    if (!notification || !setter)
        return;
    if (!text)
    {
        // Only a null script string reaches the platform as a null pointer, since c_str() below
        // never returns null.
        setter(notification, nullptr);
        return;
    }
    // The bytes belong to this local string, so the pointer given to the setter is valid only
    // until the call returns.
    const std::string utf8 = ScriptingStringToCpp(text);
    setter(notification, utf8.c_str());
}
} // namespace

// "QuarnEngine.LocalNotification::InitWrapper"
extern "C" void QuarnEngine_LocalNotification_InitWrapper(ScriptingObjectPtr self)
{
    if (!self)
        RaiseNullExceptionFormat("%s", "");
    // A failed allocation gives null instead of throwing. No platform notification is created
    // then, and the record is set to null, which later calls read as having no holder.
    auto* holder = new (std::nothrow) NotificationHolder();
    if (holder)
    {
        const auto create = GetScriptPlatformServices().localNotificationCreate;
        holder->notification = create ? create() : nullptr;
    }
    ScriptingNativeRecordSet(self, holder);
}

// "QuarnEngine.LocalNotification::SetFireDate"
extern "C" void QuarnEngine_LocalNotification_SetFireDate(ScriptingObjectPtr self, double seconds)
{
    const auto set = GetScriptPlatformServices().localNotificationSetFireDate;
    if (void* notification = Notification(self); notification && set)
        set(notification, seconds);
}

// "QuarnEngine.LocalNotification::set_alertBody"
extern "C" void QuarnEngine_LocalNotification_set_alertBody(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    SetText(self, value, GetScriptPlatformServices().localNotificationSetAlertBody);
}

// "QuarnEngine.LocalNotification::set_alertAction"
extern "C" void QuarnEngine_LocalNotification_set_alertAction(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    SetText(self, value, GetScriptPlatformServices().localNotificationSetAlertAction);
}

// "QuarnEngine.LocalNotification::set_hasAction"
extern "C" void QuarnEngine_LocalNotification_set_hasAction(ScriptingObjectPtr self, ScriptingBool value)
{
    const auto set = GetScriptPlatformServices().localNotificationSetHasAction;
    if (void* notification = Notification(self); notification && set)
        set(notification, value != 0);
}

// "QuarnEngine.LocalNotification::Destroy"
extern "C" void QuarnEngine_LocalNotification_Destroy(ScriptingObjectPtr self)
{
    // Fetches the holder itself, because Notification() would also give null for a holder without
    // a platform notification, and that holder must be deleted too.
    auto* holder = self ? static_cast<NotificationHolder*>(ScriptingNativeRecordGet(self)) : nullptr;
    if (!holder)
        return;
    // The platform notification goes first: its address is kept in the holder, which is deleted
    // next.
    if (holder->notification)
        if (const auto destroy = GetScriptPlatformServices().localNotificationDestroy)
            destroy(holder->notification);
    delete holder;
    ScriptingNativeRecordSet(self, nullptr);
}

// "QuarnEngine.NotificationServices::ScheduleLocalNotification"
extern "C" void QuarnEngine_NotificationServices_ScheduleLocalNotification(ScriptingObjectPtr notification)
{
    // A null argument raises here, while the setters ignore a null object. An object already
    // destroyed is skipped quietly below.
    RaiseNullExceptionIfNull(notification);
    const auto schedule = GetScriptPlatformServices().scheduleLocalNotification;
    if (void* n = Notification(notification); n && schedule)
        schedule(n);
}

// "QuarnEngine.NotificationServices::CancelAllLocalNotifications"
extern "C" void QuarnEngine_NotificationServices_CancelAllLocalNotifications()
{
    if (const auto cancel = GetScriptPlatformServices().cancelAllLocalNotifications)
        cancel();
}

// "QuarnEngine.NotificationServices::ClearLocalNotifications"
extern "C" void QuarnEngine_NotificationServices_ClearLocalNotifications()
{
    if (const auto clear = GetScriptPlatformServices().clearLocalNotifications)
        clear();
}
