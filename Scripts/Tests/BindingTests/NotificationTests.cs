using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using Pexla.Core;
using Pexla.iOS.Native.Foundation;
using Pexla.iOS.Native.Internals;
using QuarnTests;

namespace BindingTests
{
    // Notifications observed by delegates through the notification centre.
    public class NotificationTests
    {
        [DllImport("__Internal")] static extern void PX_test_setLocale(string identifier);

        readonly List<string> seen = new List<string>();

        void OnNote(object sender, NSNotificationEventArgs e)
        {
            object value = null;
            if (e.UserInfo != null)
                e.UserInfo.TryGetValue("k", out value);
            seen.Add(e.Name + ":" + value);
        }

        [Test]
        public void AHandlerAddedTwiceRunsTwiceAndOneRemovalThroughAnotherCentreLeavesOne()
        {
            Hooks.Start();
            var sender = new NSObject();
            NSNotificationCenter center = NSNotificationCenter.DefaultCenter;
            center.AddObserver("Ping", sender, OnNote);
            center.AddObserver("Ping", sender, OnNote);
            var info = new Dictionary<object, object>();
            info["k"] = 7;
            center.PostNotificationName("Ping", sender, info);
            Assert.AreEqual(2, seen.Count, "two observers");
            Assert.AreEqual("Ping:7", seen[0], "name and typed user info");
            var other = new NSNotificationCenter();
            Hooks.PX_test_clearCallLog();
            other.RemoveObserver("Ping", sender, new EventHandler<NSNotificationEventArgs>(OnNote));
            Assert.Contains("PX_NSNotificationCenter_removeObserver_(" + other.Id + ",", Hooks.PX_test_callLog(), "the removing centre's id");
            seen.Clear();
            center.PostNotificationName("Ping", sender);
            Assert.AreEqual(1, seen.Count, "one observer left");
            center.RemoveObserver("Ping", sender, OnNote);
            seen.Clear();
            center.PostNotificationName("Ping", sender);
            Assert.AreEqual(0, seen.Count, "none left");
        }

        [Test]
        public void SendersAndNamesFilterWhatAnObserverSees()
        {
            Hooks.Start();
            var a = new NSObject();
            var b = new NSObject();
            NSNotificationCenter center = NSNotificationCenter.DefaultCenter;
            var got = new List<string>();
            Action<NSNotification> all = n => got.Add("all:" + n.Name);
            Action<NSNotification> named = n => got.Add("named:" + (n.Object == a));
            center.AddObserver(null, a, all);
            center.AddObserver("Ping", null, named);
            center.PostNotificationName("Ping", a);
            center.PostNotificationName("Pong", a);
            center.PostNotificationName("Ping", b);
            center.PostNotificationName("Pong", b);
            Assert.AreEqual("all:Ping,named:True,all:Pong,named:False", string.Join(",", got.ToArray()), "deliveries");
            Hooks.PX_test_clearCallLog();
            center.RemoveObserver("Other", a, all);
            Assert.AreEqual("", Hooks.PX_test_callLog(), "a removal that matches nothing calls nothing");
            center.RemoveObserver(null, a, all);
            center.RemoveObserver("Ping", null, named);
            Assert.Throws<PexlaException>(() => center.AddObserver("x", null, (Action<NSNotification>)null), "null handler");
        }

        [Test]
        public void ChangingTheLocalePostsTheCurrentLocaleChange()
        {
            Hooks.Start();
            string saved = Environment.GetEnvironmentVariable("LANG");
            int changes = 0;
            EventHandler<NSNotificationEventArgs> handler = (s, e) => ++changes;
            NSLocale.Notifications.CurrentLocaleDidChange += handler;
            try
            {
                PX_test_setLocale("it_IT");
                Assert.AreEqual(1, changes, "one change seen");
                Assert.AreEqual("it_IT", NSLocale.CurrentLocale.LocaleIdentifier, "the new locale");
            }
            finally
            {
                NSLocale.Notifications.CurrentLocaleDidChange -= handler;
                PX_test_setLocale(saved == null ? "C" : saved.Split('.')[0]);
            }
            Assert.AreEqual(1, changes, "no change seen after removal");
        }
    }
}
