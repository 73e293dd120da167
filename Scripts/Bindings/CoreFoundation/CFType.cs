using System;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using System.Runtime.InteropServices;
using Pexla.Core;
using Pexla.iOS.Native.Internals;

namespace Pexla.iOS.Native.CoreFoundation
{
    // The root of the CoreFoundation and CoreGraphics wrappers. A wrapper can be cast to
    // another CoreFoundation class: the cast shares the source's id, keeps the source alive
    // and never releases the native object itself.
    public class CFType : _IosBaseClass
    {
        internal static readonly Type[] CastSignature = new Type[] { typeof(SentinelType) };

        [DllImport("__Internal")] static extern string PX_CFType_jsonSerialize(ref byte id);

        CFType castSource;

        static CFType() { _RuntimeInit.EnsureStarted(); }

        public CFType(SentinelType key) : base(key) { castSource = null; }
        public CFType(SentinelType key, string id) : base(key) { castSource = null; Register("CFType", id); }

        public T Cast<T>() where T : CFType
        {
            ConstructorInfo ctor = typeof(T).GetConstructor(CastSignature);
            if (ctor == null)
                throw new NullReferenceException("Class " + typeof(T).FullName + " has no public key constructor to cast to");
            T cast;
            try
            {
                cast = (T)ctor.Invoke(new object[] { Sentinel });
            }
            catch (TargetInvocationException e)
            {
                throw e.InnerException ?? e;
            }
            cast.ClassName = typeof(T).Name;
            cast.Id = Id;
            cast.castSource = this;
            return cast;
        }

        public object Value
        {
            get
            {
                string text = _RuntimeNative.Text(PX_CFType_jsonSerialize(ref IdUtf8[0]));
                return text == null ? null : _Serializer.Deserialize(text);
            }
        }

        public string StringValue { get { return Value as string; } }
        public double DoubleValue { get { return Convert.ToDouble(Value, CultureInfo.InvariantCulture); } }
        public int IntValue { get { return Convert.ToInt32(Value, CultureInfo.InvariantCulture); } }
        public DateTime DateValue { get { return (DateTime)Value; } }
        public Dictionary<object, object> DictionaryValue { get { return Value as Dictionary<object, object>; } }
        public CFType CastSource { get { return castSource; } }
    }

    public class CFAllocator : CFType
    {
        public CFAllocator(SentinelType key) : base(key) {}
        public CFAllocator(SentinelType key, string id) : base(key) { Register("CFAllocator", id); }
    }

    // CoreFoundation's comparison result, with its values.
    public enum CFComparisonResult
    {
        kCFCompareLessThan = -1,
        kCFCompareEqualTo = 0,
        kCFCompareGreaterThan = 1
    }
}
