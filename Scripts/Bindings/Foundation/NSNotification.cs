using System;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.InteropServices;
using Pexla.Core;
using Pexla.iOS.Native.Internals;

namespace Pexla.iOS.Native.Foundation
{
    public class NSNotification : NSObject
    {
        const string N = "NSNotification";

        [DllImport("__Internal")] static extern string PX_NSNotification_notificationWithName_object_(string name, string sender);
        [DllImport("__Internal")] static extern string PX_NSNotification_notificationWithName_object_userInfo_(string name, string sender, string userInfo);
        [DllImport("__Internal")] static extern string PX_NSNotification_name(ref byte id);
        [DllImport("__Internal")] static extern string PX_NSNotification_object(ref byte id);
        [DllImport("__Internal")] static extern string PX_NSNotification_userInfo(ref byte id);

        static NSNotification() { _RuntimeInit.EnsureStarted(); }

        public NSNotification(SentinelType key) : base(key) {}
        public NSNotification(SentinelType key, string id) : base(key) { Register(N, id); }
        public NSNotification() : base(Sentinel) { CreateNative(N); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        public static NSNotification NotificationWithName(string name, object sender)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<NSNotification>(PX_NSNotification_notificationWithName_object_(name, _Serializer.Serialize(sender)));
        }

        public static NSNotification NotificationWithName(string name, object sender, Dictionary<object, object> userInfo)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<NSNotification>(PX_NSNotification_notificationWithName_object_userInfo_(name, _Serializer.Serialize(sender), _Serializer.Serialize(userInfo)));
        }

        public virtual string Name { get { return _RuntimeNative.Text(PX_NSNotification_name(ref IdUtf8[0])); } }

        public virtual object Object
        {
            get
            {
                string text = _RuntimeNative.Text(PX_NSNotification_object(ref IdUtf8[0]));
                return text == null ? null : _Serializer.Deserialize(text);
            }
        }

        public virtual Dictionary<object, object> UserInfo
        {
            get
            {
                string text = _RuntimeNative.Text(PX_NSNotification_userInfo(ref IdUtf8[0]));
                return text == null ? null : _Serializer.Deserialize(text) as Dictionary<object, object>;
            }
        }
    }

    // The arguments of a notification event: the notification, its name and user info read once.
    public class NSNotificationEventArgs : EventArgs
    {
        public NSNotification Notification;
        string name;
        Dictionary<object, object> userInfo;

        public NSNotificationEventArgs(NSNotification notification) { Notification = notification; }

        public string Name
        {
            get
            {
                if (name == null)
                    name = Notification.Name;
                return name;
            }
        }

        public Dictionary<object, object> UserInfo
        {
            get
            {
                if (userInfo == null)
                    userInfo = Notification.UserInfo;
                return userInfo;
            }
        }
    }

    public class NSOperationQueue : NSObject
    {
        const string N = "NSOperationQueue";

        [DllImport("__Internal")] static extern string PX_NSOperationQueue_mainQueue();

        static NSOperationQueue() { _RuntimeInit.EnsureStarted(); }

        public NSOperationQueue(SentinelType key) : base(key) {}
        public NSOperationQueue(SentinelType key, string id) : base(key) { Register(N, id); }
        public NSOperationQueue() : base(Sentinel) { CreateNative(N); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        public static NSOperationQueue MainQueue
        {
            get { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Wrap<NSOperationQueue>(PX_NSOperationQueue_mainQueue()); }
        }
    }

    // Observers of notifications by delegate: each is a native block on the main queue, kept in
    // one list and found again by its name, sender, and the delegate's method and target.
    public class NSNotificationCenter : NSObject
    {
        const string N = "NSNotificationCenter";
        const string NoHandler = "A notification observer needs a handler";

        public struct ObserverEntry
        {
            public string Name;
            public string ObjectId;
            public string CallbackId;
            public object Observer;
            public MethodInfo Method;
            public object Target;
        }

        [DllImport("__Internal")] static extern string PX_NSNotificationCenter_addObserverForName_object_queue_usingBlock_(ref byte id, string name, string sender, string queue, string block);
        [DllImport("__Internal")] static extern void PX_NSNotificationCenter_removeObserver_(ref byte id, string observer);
        [DllImport("__Internal")] static extern string PX_NSNotificationCenter_defaultCenter();
        [DllImport("__Internal")] static extern void PX_NSNotificationCenter_postNotification_(ref byte id, string notification);
        [DllImport("__Internal")] static extern void PX_NSNotificationCenter_postNotificationName_object_(ref byte id, string name, string sender);
        [DllImport("__Internal")] static extern void PX_NSNotificationCenter_postNotificationName_object_userInfo_(ref byte id, string name, string sender, string userInfo);

        internal static readonly List<ObserverEntry> Observers;

        static NSNotificationCenter()
        {
            Observers = new List<ObserverEntry>();
            _RuntimeInit.EnsureStarted();
        }

        public NSNotificationCenter(SentinelType key) : base(key) {}
        public NSNotificationCenter(SentinelType key, string id) : base(key) { Register(N, id); }
        public NSNotificationCenter() : base(Sentinel) { CreateNative(N); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        public static NSNotificationCenter DefaultCenter
        {
            get { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Wrap<NSNotificationCenter>(PX_NSNotificationCenter_defaultCenter()); }
        }

        public virtual void AddObserver(string name, _IosBaseClass sender, Action<NSNotification> block) { Add(name, sender, block); }
        public virtual void AddObserver(string name, _IosBaseClass sender, EventHandler<NSNotificationEventArgs> handler) { Add(name, sender, handler); }
        public virtual void RemoveObserver(string name, _IosBaseClass sender, Action<NSNotification> block) { Remove(name, sender, block); }
        public virtual void RemoveObserver(string name, _IosBaseClass sender, EventHandler<NSNotificationEventArgs> handler) { Remove(name, sender, handler); }

        public virtual void PostNotification(NSNotification notification)
        {
            PX_NSNotificationCenter_postNotification_(ref IdUtf8[0], _RuntimeNative.IdOf(notification));
            _RuntimeNative.Check();
        }

        public virtual void PostNotificationName(string name, object sender)
        {
            PX_NSNotificationCenter_postNotificationName_object_(ref IdUtf8[0], name, _Serializer.Serialize(sender));
            _RuntimeNative.Check();
        }

        public virtual void PostNotificationName(string name, object sender, Dictionary<object, object> userInfo)
        {
            PX_NSNotificationCenter_postNotificationName_object_userInfo_(ref IdUtf8[0], name, _Serializer.Serialize(sender), _Serializer.Serialize(userInfo));
            _RuntimeNative.Check();
        }

        void Add(string name, _IosBaseClass sender, Delegate handler)
        {
            if (handler == null)
                throw new PexlaException(NoHandler);
            var entry = new ObserverEntry();
            entry.Name = name;
            entry.ObjectId = sender == null ? null : sender.Id;
            entry.Method = handler.Method;
            entry.Target = handler.Target;
            entry.CallbackId = _CallbackCache.Add(Convert, handler, this);
            string senderText = _Serializer.Serialize(sender);
            NSOperationQueue queue = NSOperationQueue.MainQueue;
            string observer = _RuntimeNative.Text(PX_NSNotificationCenter_addObserverForName_object_queue_usingBlock_(
                ref IdUtf8[0], name, senderText, _RuntimeNative.IdOf(queue), entry.CallbackId));
            entry.Observer = observer == null ? null : _Serializer.Deserialize(observer);
            Observers.Add(entry);
        }

        void Remove(string name, _IosBaseClass sender, Delegate handler)
        {
            if (handler == null)
                throw new PexlaException(NoHandler);
            string objectId = sender == null ? null : sender.Id;
            for (int i = 0; i < Observers.Count; ++i)
            {
                ObserverEntry e = Observers[i];
                if (e.Name == name && e.ObjectId == objectId && e.Method == handler.Method && object.ReferenceEquals(e.Target, handler.Target))
                {
                    _CallbackCache.RemoveCallback(e.CallbackId);
                    Observers.RemoveAt(i);
                    PX_NSNotificationCenter_removeObserver_(ref IdUtf8[0], _Serializer.Serialize(e.Observer));
                    _RuntimeNative.Check();
                    return;
                }
            }
        }

        static object Convert(Delegate handler, Dictionary<string, object> args)
        {
            string id = args == null ? null : args["note"] as string;
            var note = _ObjectCache.GetOrCreate(typeof(NSNotification), id) as NSNotification;
            var block = handler as Action<NSNotification>;
            if (block != null)
            {
                block(note);
                return null;
            }
            var eventHandler = (EventHandler<NSNotificationEventArgs>)handler;
            eventHandler(note.Object, new NSNotificationEventArgs(note));
            return null;
        }
    }
}
