using System.Runtime.InteropServices;
using Pexla.iOS.Native.Internals;

namespace Pexla.iOS.Native.Foundation
{
    // The root of the Foundation, QuartzCore and UIKit wrappers.
    public class NSObject : _IosBaseClass
    {
        const string N = "NSObject";
        // A selector every native object class answers: ClassExists asks it.
        internal const string ExistsSelector = "init";

        [DllImport("__Internal")] static extern bool PX_NSObject_instancesRespondToSelector(string className, string selector);
        [DllImport("__Internal")] static extern bool PX_NSObject_respondsToSelector(ref byte id, string selector);
        [DllImport("__Internal")] static extern void PX_NSObject_setValue_forKey_(ref byte id, string value, string key);
        [DllImport("__Internal")] static extern string PX_NSObject_valueForKey_(ref byte id, string key);

        static NSObject() { _RuntimeInit.EnsureStarted(); }

        public NSObject(SentinelType key) : base(key) {}

        public NSObject(SentinelType key, string id) : base(key) { Register(N, id); }

        public NSObject() : base(Sentinel)
        {
            string id = _RuntimeNative.Text(_RuntimeNative.PX_NSObject_alloc_init(N));
            if (!string.IsNullOrEmpty(id))
                Register(N, id);
        }

        // Creation of a native object of class N for the parameterless constructors of the
        // wrapper classes: registers it when the native side made one.
        internal void CreateNative(string className)
        {
            string id = _RuntimeNative.Text(_RuntimeNative.PX_NSObject_alloc_init(className));
            if (!string.IsNullOrEmpty(id))
                Register(className, id);
        }

        // Registers the result of a native initialiser when it names an object.
        internal void Adopt(string className, string id)
        {
            if (!string.IsNullOrEmpty(id))
                Register(className, id);
        }

        internal static bool InstancesRespond(string className, string selector)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Bool(PX_NSObject_instancesRespondToSelector(className, selector));
        }

        public static bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        public bool IsNil { get { return Id == null; } }

        public bool RespondsToSelector(string selector)
        {
            return _RuntimeNative.Bool(PX_NSObject_respondsToSelector(ref IdUtf8[0], selector));
        }

        public void SetValue(object value, string key)
        {
            PX_NSObject_setValue_forKey_(ref IdUtf8[0], _Serializer.Serialize(value), key);
            _RuntimeNative.Check();
        }

        public object ValueForKey(string key)
        {
            string text = _RuntimeNative.Text(PX_NSObject_valueForKey_(ref IdUtf8[0], key));
            return text == null ? null : _Serializer.Deserialize(text);
        }
    }
}
