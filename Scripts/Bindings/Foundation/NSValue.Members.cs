// Written by Tools/BindingWrappers/generate.py from NSValue.table. Do not edit.
using Pexla.Utils;
using Pexla.iOS.Native.Internals;
using QuarnEngine;
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Pexla.iOS.Native.Foundation
{
    public partial class NSValue : NSObject
    {
        const string N = "NSValue";

        static NSValue() { _RuntimeInit.EnsureStarted(); }

        public NSValue(SentinelType key) : base(key) {}
        public NSValue(SentinelType key, string id) : base(key) { Register(N, id); }
        public NSValue() : base(Sentinel) { CreateNative(N); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        [DllImport("__Internal")] static extern string PX_NSValue_valueWithCGAffineTransform_(string transform);
        public static NSValue ValueWithCGAffineTransform(Matrix4x4 transform)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<NSValue>(PX_NSValue_valueWithCGAffineTransform_(_Serializer.Serialize(transform)));
        }
        [DllImport("__Internal")] static extern string PX_NSValue_valueWithCGPoint_(string point);
        public static NSValue ValueWithCGPoint(Vector2 point)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<NSValue>(PX_NSValue_valueWithCGPoint_(_Serializer.Serialize(point)));
        }
        [DllImport("__Internal")] static extern string PX_NSValue_valueWithCGRect_(string rect);
        public static NSValue ValueWithCGRect(Rect rect)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<NSValue>(PX_NSValue_valueWithCGRect_(_Serializer.Serialize(rect)));
        }
        [DllImport("__Internal")] static extern string PX_NSValue_valueWithCGSize_(string size);
        public static NSValue ValueWithCGSize(Size size)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<NSValue>(PX_NSValue_valueWithCGSize_(_Serializer.Serialize(size)));
        }
        [DllImport("__Internal")] static extern string PX_NSValue_valueWithNonretainedObject_(string anObject);
        public static NSValue ValueWithNonretainedObject(object anObject)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<NSValue>(PX_NSValue_valueWithNonretainedObject_(_Serializer.Serialize(anObject)));
        }
        [DllImport("__Internal")] static extern string PX_NSValue_valueWithRange_(string range);
        public static NSValue ValueWithRange(NSRange range)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<NSValue>(PX_NSValue_valueWithRange_(_Serializer.Serialize(range)));
        }
        [DllImport("__Internal")] static extern bool PX_NSValue_isEqualToValue_(ref byte id, string value);
        public virtual bool IsEqualToValue(NSValue value)
        {
            return _RuntimeNative.Bool(PX_NSValue_isEqualToValue_(ref IdUtf8[0], _RuntimeNative.IdOf(value)));
        }
        [DllImport("__Internal")] static extern string PX_NSValue_CGAffineTransformValue(ref byte id);
        public virtual Matrix4x4 CGAffineTransformValue
        {
            get { return (Matrix4x4)_RuntimeNative.Value(PX_NSValue_CGAffineTransformValue(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSValue_CGPointValue(ref byte id);
        public virtual Vector2 CGPointValue
        {
            get { return (Vector2)_RuntimeNative.Value(PX_NSValue_CGPointValue(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSValue_CGRectValue(ref byte id);
        public virtual Rect CGRectValue
        {
            get { return (Rect)_RuntimeNative.Value(PX_NSValue_CGRectValue(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSValue_CGSizeValue(ref byte id);
        public virtual Size CGSizeValue
        {
            get { return (Size)_RuntimeNative.Value(PX_NSValue_CGSizeValue(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSValue_nonretainedObjectValue(ref byte id);
        public virtual NSValue NonretainedObjectValue
        {
            get { return _RuntimeNative.Wrap<NSValue>(PX_NSValue_nonretainedObjectValue(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSValue_rangeValue(ref byte id);
        public virtual NSRange RangeValue
        {
            get { return (NSRange)_RuntimeNative.Value(PX_NSValue_rangeValue(ref IdUtf8[0])); }
        }
    }
}
