using System;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.InteropServices;
using Pexla.Core;

namespace Pexla.iOS.Native.Internals
{
    // The base of every wrapper: one managed object standing for one object of the native
    // side, named by its id text. Wrappers are built only with the construction key Sentinel,
    // so that nothing but the wrapper classes and the object cache makes them; the native
    // object is released in the frame step after the wrapper was collected.
    public abstract class _IosBaseClass
    {
        internal string _className;
        internal string _id;
        byte[] _idUtf8;

        // The object-cache entry this wrapper made, if any. The finaliser releases the id only
        // through that entry: a wrapper that never registered (a cast) or whose id was
        // registered again by a newer wrapper leaves the id alone.
        internal WeakReference CacheEntry;

        public sealed class SentinelType
        {
            internal SentinelType() {}
        }

        public static readonly SentinelType Sentinel = new SentinelType();

        internal const string NotCreatedMessage = "The native side could not create an object of class ";

        protected _IosBaseClass(SentinelType key)
        {
            if (!object.ReferenceEquals(key, Sentinel))
                throw new PexlaException("Wrappers are constructed only with the binding layer's construction key");
            if (!_RuntimeInit.Available)
                throw new PexlaException("The native binding runtime is not available on this platform");
        }

        // The native class name the wrapper was created or registered for.
        public string ClassName
        {
            get { return _className; }
            internal set { _className = value; }
        }

        public string Id
        {
            get { return _id; }
            internal set { _id = value; _idUtf8 = null; }
        }

        // The id as the native side reads it, a zero-ended UTF-8 text made once per id. Entry
        // points take its first byte by reference (ref IdUtf8[0]): the call passes a pointer
        // into the pinned array, with no conversion or copy per call.
        internal byte[] IdUtf8
        {
            get { return _idUtf8 ?? (_idUtf8 = _RuntimeNative.Utf8(_id)); }
        }

        // Binds the wrapper to a native object: the given one, or a new one of the class.
        public void Register(string className, string id)
        {
            ClassName = className;
            if (id != null)
            {
                _id = id;
                _idUtf8 = null;
                _ObjectCache.Add(id, this);
                return;
            }
            if (ClassName == null)
                throw new PexlaException("A wrapper without a class name cannot create its native object");
            string made = _RuntimeNative.Text(_RuntimeNative.PX_newObject(ClassName));
            if (string.IsNullOrEmpty(made))
                throw new PexlaException(NotCreatedMessage + ClassName);
            _id = made;
            _idUtf8 = null;
            _ObjectCache.Add(_id, this);
        }

        public override string ToString()
        {
            return "<" + (ClassName ?? "?") + " " + (_id ?? "nil") + ">";
        }

        ~_IosBaseClass()
        {
            _ObjectCache.Remove(_id, this);
        }
    }

    // The base of the managed protocol (delegate) objects.
    public class _IosBaseDelegate : _IosBaseClass
    {
        public _IosBaseDelegate(SentinelType key) : base(key) {}

        protected _IosBaseDelegate(SentinelType key, string protocolClassName) : base(key)
        {
            string id = _RuntimeNative.Text(_RuntimeNative.PX_NSObject_alloc_init(protocolClassName));
            if (string.IsNullOrEmpty(id))
                throw new PexlaException(NotCreatedMessage + protocolClassName);
            Register(protocolClassName, id);
            InitOptionals();
        }

        public virtual void InitOptionals() {}

        // Whether this object's class overrides the protocol class's method: its most-derived
        // implementation is declared by another class.
        protected bool Overrides(Type protocolClass, string method, params Type[] parameters)
        {
            MethodInfo m = GetType().GetMethod(method, BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Instance, null, parameters, null);
            return m != null && m.DeclaringType != protocolClass;
        }

        // Tells the native protocol object the optional selectors it answers from now on.
        protected void AnnounceOptionals(List<string> selectors)
        {
            _RuntimeNative.PX_ProtocolBase_add_optionals(ref IdUtf8[0], _Serializer.Serialize(selectors));
            _RuntimeNative.Check();
        }
    }

    // The runtime's own entry points, and the check every member makes after its native call:
    // a native exception reported during the call is raised here, in the managed caller, once
    // the native frames have returned.
    public static class _RuntimeNative
    {
        [DllImport("__Internal")] internal static extern void PX_initCallbackCache(_CallbackCache.DebugCallback debug, _CallbackCache.CallbackCallback callback,
                                                                                 _CallbackCache.RemoveCallbackCallback remove, _CallbackCache.ExceptionCallback exception);
        [DllImport("__Internal")] internal static extern void PX_initObjectCache(_ObjectCache.RemoveCallback remove);
        [DllImport("__Internal")] internal static extern void PX_setDebugOn(bool on);
        [DllImport("__Internal")] internal static extern string PX_newObject(string className);
        [DllImport("__Internal")] internal static extern void PX_disposeObject(string id);
        [DllImport("__Internal")] internal static extern string PX_getClassHierarchy(string className);
        [DllImport("__Internal")] internal static extern string PX_NSObject_alloc_init(string className);
        [DllImport("__Internal")] internal static extern void PX_ProtocolBase_add_optionals(ref byte id, string selectors);

        // Raises the pending native exception, if any.
        public static void Check()
        {
            string reason = _CallbackCache.TakePendingException();
            if (reason != null)
                throw new PexlaException(reason);
        }

        public static string Text(string result) { Check(); return result; }

        // A zero-ended UTF-8 text (the empty one for null), as receivers cross to the native side.
        public static byte[] Utf8(string text)
        {
            if (text == null)
                return new byte[1];
            int count = System.Text.Encoding.UTF8.GetByteCount(text);
            var bytes = new byte[count + 1];
            System.Text.Encoding.UTF8.GetBytes(text, 0, text.Length, bytes, 0);
            return bytes;
        }
        public static bool Bool(bool result) { Check(); return result; }
        public static int Int(int result) { Check(); return result; }
        public static uint UInt(uint result) { Check(); return result; }
        public static long Long(long result) { Check(); return result; }
        public static float Float(float result) { Check(); return result; }
        public static double Double(double result) { Check(); return result; }

        // Dates cross as seconds since 0001-01-01 00:00:00 UTC.
        public static double FromDate(DateTime date)
        {
            return (double)date.ToUniversalTime().Ticks / 10000000.0;
        }

        public static DateTime ToDate(double seconds)
        {
            Check();
            double ticks = seconds * 10000000.0;
            if (double.IsNaN(ticks) || ticks < 0 || ticks > (double)DateTime.MaxValue.Ticks)
                throw new ArgumentOutOfRangeException("seconds", seconds, "The native side gave a date out of range");
            // The top of the range rounds up as a double; the date's own check refuses it with the same error.
            return new DateTime((long)ticks, DateTimeKind.Utc);
        }

        // A structured result: its typed form read back, null for a null text.
        public static object Value(string typed)
        {
            Check();
            return typed == null ? null : _Serializer.Deserialize(typed);
        }

        public static string IdOf(_IosBaseClass wrapper)
        {
            return wrapper == null ? "" : (wrapper.Id ?? "");
        }

        public static T Wrap<T>(string id) where T : _IosBaseClass
        {
            Check();
            return _ObjectCache.GetOrCreate(typeof(T), id) as T;
        }
    }
}
