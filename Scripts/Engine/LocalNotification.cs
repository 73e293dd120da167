using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

#pragma warning disable 169, 414, 649

namespace QuarnEngine
{
    // A local notification of the device, filled by scripts and handed to NotificationServices.
    // The engine keeps its notification record's address in the first field.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class LocalNotification
    {
        IntPtr notificationWrapper;

        // The tick count of the device's reference date, 2001-01-01 00:00:00 UTC.
        static long m_NSReferenceDateTicks = new DateTime(2001, 1, 1, 0, 0, 0, DateTimeKind.Utc).Ticks;

        public LocalNotification()
        {
            InitWrapper();
        }

        ~LocalNotification()
        {
            Destroy();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InitWrapper();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Destroy();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void SetFireDate(double dt);

        // Seconds from the reference date; a local time is turned into universal time first.
        public DateTime fireDate
        {
            set { SetFireDate((value.ToUniversalTime().Ticks - m_NSReferenceDateTicks) / 10000000.0); }
        }

        // Null clears the text.
        public extern string alertBody { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern string alertAction { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool hasAction { [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }

    // The application's schedule of local notifications.
    public sealed class NotificationServices
    {
        NotificationServices() {}

        // A null notification raises NullReferenceException.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ScheduleLocalNotification(LocalNotification notification);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CancelAllLocalNotifications();

        // Forgets the notifications the application received.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClearLocalNotifications();
    }

    // The older handle of the on-screen keyboard's record, released when it is finalised.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class iPhoneKeyboard
    {
        IntPtr keyboardWrapper;

        ~iPhoneKeyboard()
        {
            Destroy();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Destroy();
    }
}
