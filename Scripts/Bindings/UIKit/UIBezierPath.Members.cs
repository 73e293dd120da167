// Written by Tools/BindingWrappers/generate.py from UIBezierPath.table. Do not edit.
using Pexla.Utils;
using Pexla.iOS.Native.CoreGraphics;
using Pexla.iOS.Native.Foundation;
using Pexla.iOS.Native.Internals;
using QuarnEngine;
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Pexla.iOS.Native.UIKit
{
    public partial class UIBezierPath : NSObject
    {
        const string N = "UIBezierPath";

        static UIBezierPath() { _RuntimeInit.EnsureStarted(); }

        public UIBezierPath(SentinelType key) : base(key) {}
        public UIBezierPath(SentinelType key, string id) : base(key) { Register(N, id); }
        public UIBezierPath() : base(Sentinel) { CreateNative(N); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        [DllImport("__Internal")] static extern string PX_UIBezierPath_bezierPath();
        public static UIBezierPath BezierPath()
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<UIBezierPath>(PX_UIBezierPath_bezierPath());
        }
        [DllImport("__Internal")] static extern string PX_UIBezierPath_bezierPathWithArcCenter_radius_startAngle_endAngle_clockwise_(string center, float radius, float startAngle, float endAngle, bool clockwise);
        public static UIBezierPath BezierPathWithArcCenter(Vector2 center, float radius, float startAngle, float endAngle, bool clockwise)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<UIBezierPath>(PX_UIBezierPath_bezierPathWithArcCenter_radius_startAngle_endAngle_clockwise_(_Serializer.Serialize(center), radius, startAngle, endAngle, clockwise));
        }
        [DllImport("__Internal")] static extern string PX_UIBezierPath_bezierPathWithCGPath_(string CGPath);
        public static UIBezierPath BezierPathWithCGPath(CGPath CGPath)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<UIBezierPath>(PX_UIBezierPath_bezierPathWithCGPath_(_RuntimeNative.IdOf(CGPath)));
        }
        [DllImport("__Internal")] static extern string PX_UIBezierPath_bezierPathWithOvalInRect_(string rect);
        public static UIBezierPath BezierPathWithOvalInRect(Rect rect)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<UIBezierPath>(PX_UIBezierPath_bezierPathWithOvalInRect_(_Serializer.Serialize(rect)));
        }
        [DllImport("__Internal")] static extern string PX_UIBezierPath_bezierPathWithRect_(string rect);
        public static UIBezierPath BezierPathWithRect(Rect rect)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<UIBezierPath>(PX_UIBezierPath_bezierPathWithRect_(_Serializer.Serialize(rect)));
        }
        [DllImport("__Internal")] static extern string PX_UIBezierPath_bezierPathWithRoundedRect_byRoundingCorners_cornerRadii_(string rect, uint corners, string cornerRadii);
        public static UIBezierPath BezierPathWithRoundedRect(Rect rect, UIRectCorner corners, Size cornerRadii)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<UIBezierPath>(PX_UIBezierPath_bezierPathWithRoundedRect_byRoundingCorners_cornerRadii_(_Serializer.Serialize(rect), (uint)corners, _Serializer.Serialize(cornerRadii)));
        }
        [DllImport("__Internal")] static extern string PX_UIBezierPath_bezierPathWithRoundedRect_cornerRadius_(string rect, float cornerRadius);
        public static UIBezierPath BezierPathWithRoundedRect(Rect rect, float cornerRadius)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<UIBezierPath>(PX_UIBezierPath_bezierPathWithRoundedRect_cornerRadius_(_Serializer.Serialize(rect), cornerRadius));
        }
        [DllImport("__Internal")] static extern void PX_UIBezierPath_addArcWithCenter_radius_startAngle_endAngle_clockwise_(ref byte id, string center, float radius, float startAngle, float endAngle, bool clockwise);
        public virtual void AddArcWithCenter(Vector2 center, float radius, float startAngle, float endAngle, bool clockwise)
        {
            PX_UIBezierPath_addArcWithCenter_radius_startAngle_endAngle_clockwise_(ref IdUtf8[0], _Serializer.Serialize(center), radius, startAngle, endAngle, clockwise);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern void PX_UIBezierPath_addClip(ref byte id);
        public virtual void AddClip()
        {
            PX_UIBezierPath_addClip(ref IdUtf8[0]);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern void PX_UIBezierPath_addCurveToPoint_controlPoint1_controlPoint2_(ref byte id, string endPoint, string controlPoint1, string controlPoint2);
        public virtual void AddCurveToPoint(Vector2 endPoint, Vector2 controlPoint1, Vector2 controlPoint2)
        {
            PX_UIBezierPath_addCurveToPoint_controlPoint1_controlPoint2_(ref IdUtf8[0], _Serializer.Serialize(endPoint), _Serializer.Serialize(controlPoint1), _Serializer.Serialize(controlPoint2));
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern void PX_UIBezierPath_addLineToPoint_(ref byte id, string point);
        public virtual void AddLineToPoint(Vector2 point)
        {
            PX_UIBezierPath_addLineToPoint_(ref IdUtf8[0], _Serializer.Serialize(point));
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern void PX_UIBezierPath_addQuadCurveToPoint_controlPoint_(ref byte id, string endPoint, string controlPoint);
        public virtual void AddQuadCurveToPoint(Vector2 endPoint, Vector2 controlPoint)
        {
            PX_UIBezierPath_addQuadCurveToPoint_controlPoint_(ref IdUtf8[0], _Serializer.Serialize(endPoint), _Serializer.Serialize(controlPoint));
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern void PX_UIBezierPath_appendPath_(ref byte id, string bezierPath);
        public virtual void AppendPath(UIBezierPath bezierPath)
        {
            PX_UIBezierPath_appendPath_(ref IdUtf8[0], _RuntimeNative.IdOf(bezierPath));
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern void PX_UIBezierPath_applyTransform_(ref byte id, string transform);
        public virtual void ApplyTransform(Matrix4x4 transform)
        {
            PX_UIBezierPath_applyTransform_(ref IdUtf8[0], _Serializer.Serialize(transform));
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern string PX_UIBezierPath_bezierPathByReversingPath(ref byte id);
        public virtual UIBezierPath BezierPathByReversingPath()
        {
            return _RuntimeNative.Wrap<UIBezierPath>(PX_UIBezierPath_bezierPathByReversingPath(ref IdUtf8[0]));
        }
        [DllImport("__Internal")] static extern void PX_UIBezierPath_closePath(ref byte id);
        public virtual void ClosePath()
        {
            PX_UIBezierPath_closePath(ref IdUtf8[0]);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern bool PX_UIBezierPath_containsPoint_(ref byte id, string point);
        public virtual bool ContainsPoint(Vector2 point)
        {
            return _RuntimeNative.Bool(PX_UIBezierPath_containsPoint_(ref IdUtf8[0], _Serializer.Serialize(point)));
        }
        [DllImport("__Internal")] static extern void PX_UIBezierPath_fill(ref byte id);
        public virtual void Fill()
        {
            PX_UIBezierPath_fill(ref IdUtf8[0]);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern void PX_UIBezierPath_fillWithBlendMode_alpha_(ref byte id, int blendMode, float alpha);
        public virtual void FillWithBlendMode(CGBlendMode blendMode, float alpha)
        {
            PX_UIBezierPath_fillWithBlendMode_alpha_(ref IdUtf8[0], (int)blendMode, alpha);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern void PX_UIBezierPath_moveToPoint_(ref byte id, string point);
        public virtual void MoveToPoint(Vector2 point)
        {
            PX_UIBezierPath_moveToPoint_(ref IdUtf8[0], _Serializer.Serialize(point));
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern void PX_UIBezierPath_removeAllPoints(ref byte id);
        public virtual void RemoveAllPoints()
        {
            PX_UIBezierPath_removeAllPoints(ref IdUtf8[0]);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern void PX_UIBezierPath_stroke(ref byte id);
        public virtual void Stroke()
        {
            PX_UIBezierPath_stroke(ref IdUtf8[0]);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern void PX_UIBezierPath_strokeWithBlendMode_alpha_(ref byte id, int blendMode, float alpha);
        public virtual void StrokeWithBlendMode(CGBlendMode blendMode, float alpha)
        {
            PX_UIBezierPath_strokeWithBlendMode_alpha_(ref IdUtf8[0], (int)blendMode, alpha);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern string PX_UIBezierPath_get_bounds(ref byte id);
        public virtual Rect Bounds
        {
            get { return (Rect)_RuntimeNative.Value(PX_UIBezierPath_get_bounds(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_UIBezierPath_get_CGPath(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIBezierPath_set_CGPath(ref byte id, string value);
        public virtual CGPath CGPath
        {
            get { return _RuntimeNative.Wrap<CGPath>(PX_UIBezierPath_get_CGPath(ref IdUtf8[0])); }
            set { PX_UIBezierPath_set_CGPath(ref IdUtf8[0], _RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UIBezierPath_get_currentPoint(ref byte id);
        public virtual Vector2 CurrentPoint
        {
            get { return (Vector2)_RuntimeNative.Value(PX_UIBezierPath_get_currentPoint(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern bool PX_UIBezierPath_get_empty(ref byte id);
        public virtual bool Empty
        {
            get { return _RuntimeNative.Bool(PX_UIBezierPath_get_empty(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern float PX_UIBezierPath_get_flatness(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIBezierPath_set_flatness(ref byte id, float value);
        public virtual float Flatness
        {
            get { return _RuntimeNative.Float(PX_UIBezierPath_get_flatness(ref IdUtf8[0])); }
            set { PX_UIBezierPath_set_flatness(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_UIBezierPath_get_lineCapStyle(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIBezierPath_set_lineCapStyle(ref byte id, int value);
        public virtual CGLineCap LineCapStyle
        {
            get { return (CGLineCap)_RuntimeNative.Int(PX_UIBezierPath_get_lineCapStyle(ref IdUtf8[0])); }
            set { PX_UIBezierPath_set_lineCapStyle(ref IdUtf8[0], (int)value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_UIBezierPath_get_lineJoinStyle(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIBezierPath_set_lineJoinStyle(ref byte id, int value);
        public virtual CGLineJoin LineJoinStyle
        {
            get { return (CGLineJoin)_RuntimeNative.Int(PX_UIBezierPath_get_lineJoinStyle(ref IdUtf8[0])); }
            set { PX_UIBezierPath_set_lineJoinStyle(ref IdUtf8[0], (int)value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern float PX_UIBezierPath_get_lineWidth(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIBezierPath_set_lineWidth(ref byte id, float value);
        public virtual float LineWidth
        {
            get { return _RuntimeNative.Float(PX_UIBezierPath_get_lineWidth(ref IdUtf8[0])); }
            set { PX_UIBezierPath_set_lineWidth(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern float PX_UIBezierPath_get_miterLimit(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIBezierPath_set_miterLimit(ref byte id, float value);
        public virtual float MiterLimit
        {
            get { return _RuntimeNative.Float(PX_UIBezierPath_get_miterLimit(ref IdUtf8[0])); }
            set { PX_UIBezierPath_set_miterLimit(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_UIBezierPath_get_usesEvenOddFillRule(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIBezierPath_set_usesEvenOddFillRule(ref byte id, bool value);
        public virtual bool UsesEvenOddFillRule
        {
            get { return _RuntimeNative.Bool(PX_UIBezierPath_get_usesEvenOddFillRule(ref IdUtf8[0])); }
            set { PX_UIBezierPath_set_usesEvenOddFillRule(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
    }
}
