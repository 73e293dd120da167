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
        [DllImport("__Internal")] static extern void PX_UIBezierPath_addArcWithCenter_radius_startAngle_endAngle_clockwise_(string id, string center, float radius, float startAngle, float endAngle, bool clockwise);
        public virtual void AddArcWithCenter(Vector2 center, float radius, float startAngle, float endAngle, bool clockwise)
        {
            PX_UIBezierPath_addArcWithCenter_radius_startAngle_endAngle_clockwise_(Id, _Serializer.Serialize(center), radius, startAngle, endAngle, clockwise);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern void PX_UIBezierPath_addClip(string id);
        public virtual void AddClip()
        {
            PX_UIBezierPath_addClip(Id);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern void PX_UIBezierPath_addCurveToPoint_controlPoint1_controlPoint2_(string id, string endPoint, string controlPoint1, string controlPoint2);
        public virtual void AddCurveToPoint(Vector2 endPoint, Vector2 controlPoint1, Vector2 controlPoint2)
        {
            PX_UIBezierPath_addCurveToPoint_controlPoint1_controlPoint2_(Id, _Serializer.Serialize(endPoint), _Serializer.Serialize(controlPoint1), _Serializer.Serialize(controlPoint2));
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern void PX_UIBezierPath_addLineToPoint_(string id, string point);
        public virtual void AddLineToPoint(Vector2 point)
        {
            PX_UIBezierPath_addLineToPoint_(Id, _Serializer.Serialize(point));
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern void PX_UIBezierPath_addQuadCurveToPoint_controlPoint_(string id, string endPoint, string controlPoint);
        public virtual void AddQuadCurveToPoint(Vector2 endPoint, Vector2 controlPoint)
        {
            PX_UIBezierPath_addQuadCurveToPoint_controlPoint_(Id, _Serializer.Serialize(endPoint), _Serializer.Serialize(controlPoint));
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern void PX_UIBezierPath_appendPath_(string id, string bezierPath);
        public virtual void AppendPath(UIBezierPath bezierPath)
        {
            PX_UIBezierPath_appendPath_(Id, _RuntimeNative.IdOf(bezierPath));
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern void PX_UIBezierPath_applyTransform_(string id, string transform);
        public virtual void ApplyTransform(Matrix4x4 transform)
        {
            PX_UIBezierPath_applyTransform_(Id, _Serializer.Serialize(transform));
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern string PX_UIBezierPath_bezierPathByReversingPath(string id);
        public virtual UIBezierPath BezierPathByReversingPath()
        {
            return _RuntimeNative.Wrap<UIBezierPath>(PX_UIBezierPath_bezierPathByReversingPath(Id));
        }
        [DllImport("__Internal")] static extern void PX_UIBezierPath_closePath(string id);
        public virtual void ClosePath()
        {
            PX_UIBezierPath_closePath(Id);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern bool PX_UIBezierPath_containsPoint_(string id, string point);
        public virtual bool ContainsPoint(Vector2 point)
        {
            return _RuntimeNative.Bool(PX_UIBezierPath_containsPoint_(Id, _Serializer.Serialize(point)));
        }
        [DllImport("__Internal")] static extern void PX_UIBezierPath_fill(string id);
        public virtual void Fill()
        {
            PX_UIBezierPath_fill(Id);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern void PX_UIBezierPath_fillWithBlendMode_alpha_(string id, int blendMode, float alpha);
        public virtual void FillWithBlendMode(CGBlendMode blendMode, float alpha)
        {
            PX_UIBezierPath_fillWithBlendMode_alpha_(Id, (int)blendMode, alpha);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern void PX_UIBezierPath_moveToPoint_(string id, string point);
        public virtual void MoveToPoint(Vector2 point)
        {
            PX_UIBezierPath_moveToPoint_(Id, _Serializer.Serialize(point));
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern void PX_UIBezierPath_removeAllPoints(string id);
        public virtual void RemoveAllPoints()
        {
            PX_UIBezierPath_removeAllPoints(Id);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern void PX_UIBezierPath_stroke(string id);
        public virtual void Stroke()
        {
            PX_UIBezierPath_stroke(Id);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern void PX_UIBezierPath_strokeWithBlendMode_alpha_(string id, int blendMode, float alpha);
        public virtual void StrokeWithBlendMode(CGBlendMode blendMode, float alpha)
        {
            PX_UIBezierPath_strokeWithBlendMode_alpha_(Id, (int)blendMode, alpha);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern string PX_UIBezierPath_get_bounds(string id);
        public virtual Rect Bounds
        {
            get { return (Rect)_RuntimeNative.Value(PX_UIBezierPath_get_bounds(Id)); }
        }
        [DllImport("__Internal")] static extern string PX_UIBezierPath_get_CGPath(string id);
        [DllImport("__Internal")] static extern void PX_UIBezierPath_set_CGPath(string id, string value);
        public virtual CGPath CGPath
        {
            get { return _RuntimeNative.Wrap<CGPath>(PX_UIBezierPath_get_CGPath(Id)); }
            set { PX_UIBezierPath_set_CGPath(Id, _RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UIBezierPath_get_currentPoint(string id);
        public virtual Vector2 CurrentPoint
        {
            get { return (Vector2)_RuntimeNative.Value(PX_UIBezierPath_get_currentPoint(Id)); }
        }
        [DllImport("__Internal")] static extern bool PX_UIBezierPath_get_empty(string id);
        public virtual bool Empty
        {
            get { return _RuntimeNative.Bool(PX_UIBezierPath_get_empty(Id)); }
        }
        [DllImport("__Internal")] static extern float PX_UIBezierPath_get_flatness(string id);
        [DllImport("__Internal")] static extern void PX_UIBezierPath_set_flatness(string id, float value);
        public virtual float Flatness
        {
            get { return _RuntimeNative.Float(PX_UIBezierPath_get_flatness(Id)); }
            set { PX_UIBezierPath_set_flatness(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_UIBezierPath_get_lineCapStyle(string id);
        [DllImport("__Internal")] static extern void PX_UIBezierPath_set_lineCapStyle(string id, int value);
        public virtual CGLineCap LineCapStyle
        {
            get { return (CGLineCap)_RuntimeNative.Int(PX_UIBezierPath_get_lineCapStyle(Id)); }
            set { PX_UIBezierPath_set_lineCapStyle(Id, (int)value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_UIBezierPath_get_lineJoinStyle(string id);
        [DllImport("__Internal")] static extern void PX_UIBezierPath_set_lineJoinStyle(string id, int value);
        public virtual CGLineJoin LineJoinStyle
        {
            get { return (CGLineJoin)_RuntimeNative.Int(PX_UIBezierPath_get_lineJoinStyle(Id)); }
            set { PX_UIBezierPath_set_lineJoinStyle(Id, (int)value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern float PX_UIBezierPath_get_lineWidth(string id);
        [DllImport("__Internal")] static extern void PX_UIBezierPath_set_lineWidth(string id, float value);
        public virtual float LineWidth
        {
            get { return _RuntimeNative.Float(PX_UIBezierPath_get_lineWidth(Id)); }
            set { PX_UIBezierPath_set_lineWidth(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern float PX_UIBezierPath_get_miterLimit(string id);
        [DllImport("__Internal")] static extern void PX_UIBezierPath_set_miterLimit(string id, float value);
        public virtual float MiterLimit
        {
            get { return _RuntimeNative.Float(PX_UIBezierPath_get_miterLimit(Id)); }
            set { PX_UIBezierPath_set_miterLimit(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_UIBezierPath_get_usesEvenOddFillRule(string id);
        [DllImport("__Internal")] static extern void PX_UIBezierPath_set_usesEvenOddFillRule(string id, bool value);
        public virtual bool UsesEvenOddFillRule
        {
            get { return _RuntimeNative.Bool(PX_UIBezierPath_get_usesEvenOddFillRule(Id)); }
            set { PX_UIBezierPath_set_usesEvenOddFillRule(Id, value); _RuntimeNative.Check(); }
        }
    }
}
