using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using Pexla.iOS.Native.Internals;

namespace Pexla.iOS.Native.UIKit
{
    // A picker's delegate: row titles, views and sizes, and the selections. A subclass overrides
    // the methods it wants; only those are announced to the native protocol object.
    public class UIPickerViewDelegate : _IosBaseDelegate
    {
        public delegate void RowHandler(UIPickerView pickerView, int row, int component);
        public delegate float SizeHandler(UIPickerView pickerView, int component);
        public delegate string TitleHandler(UIPickerView pickerView, int row, int component);
        public delegate UIView ViewHandler(UIPickerView pickerView, int row, int component, UIView view);

        const string ProtocolClassName = "PX_UIPickerViewDelegate";

        [DllImport("__Internal")] static extern void PX_UIPickerViewDelegate_set__pickerView_didSelectRow_inComponent__handler(ref byte id, string callbackId);
        [DllImport("__Internal")] static extern void PX_UIPickerViewDelegate_set__pickerView_rowHeightForComponent__handler(ref byte id, string callbackId);
        [DllImport("__Internal")] static extern void PX_UIPickerViewDelegate_set__pickerView_titleForRow_forComponent__handler(ref byte id, string callbackId);
        [DllImport("__Internal")] static extern void PX_UIPickerViewDelegate_set__pickerView_viewForRow_forComponent_reusingView__handler(ref byte id, string callbackId);
        [DllImport("__Internal")] static extern void PX_UIPickerViewDelegate_set__pickerView_widthForComponent__handler(ref byte id, string callbackId);

        RowHandler didSelectRowHandler;
        SizeHandler rowHeightHandler;
        TitleHandler titleHandler;
        ViewHandler viewHandler;
        SizeHandler widthHandler;

        public UIPickerViewDelegate() : base(Sentinel, ProtocolClassName) {}
        public UIPickerViewDelegate(SentinelType key, string protocolClassName) : base(key, protocolClassName) {}

        public override void InitOptionals()
        {
            var announced = new List<string>();
            Type self = typeof(UIPickerViewDelegate);
            Type[] row = { typeof(UIPickerView), typeof(int), typeof(int) };
            Type[] component = { typeof(UIPickerView), typeof(int) };
            Type[] view = { typeof(UIPickerView), typeof(int), typeof(int), typeof(UIView) };
            if (Overrides(self, "PickerViewDidSelectRow", row))
            {
                didSelectRowHandler = PickerViewDidSelectRow;
                PX_UIPickerViewDelegate_set__pickerView_didSelectRow_inComponent__handler(ref IdUtf8[0], _CallbackCache.Add(ConvertRow, didSelectRowHandler, this));
                Announce(announced, "pickerView:didSelectRow:inComponent:");
            }
            if (Overrides(self, "PickerViewRowHeightForComponent", component))
            {
                rowHeightHandler = PickerViewRowHeightForComponent;
                PX_UIPickerViewDelegate_set__pickerView_rowHeightForComponent__handler(ref IdUtf8[0], _CallbackCache.Add(ConvertSize, rowHeightHandler, this));
                Announce(announced, "pickerView:rowHeightForComponent:");
            }
            if (Overrides(self, "PickerViewTitleForRow", row))
            {
                titleHandler = PickerViewTitleForRow;
                PX_UIPickerViewDelegate_set__pickerView_titleForRow_forComponent__handler(ref IdUtf8[0], _CallbackCache.Add(ConvertTitle, titleHandler, this));
                Announce(announced, "pickerView:titleForRow:forComponent:");
            }
            if (Overrides(self, "PickerViewViewForRow", view))
            {
                viewHandler = PickerViewViewForRow;
                PX_UIPickerViewDelegate_set__pickerView_viewForRow_forComponent_reusingView__handler(ref IdUtf8[0], _CallbackCache.Add(ConvertView, viewHandler, this));
                Announce(announced, "pickerView:viewForRow:forComponent:reusingView:");
            }
            if (Overrides(self, "PickerViewWidthForComponent", component))
            {
                widthHandler = PickerViewWidthForComponent;
                PX_UIPickerViewDelegate_set__pickerView_widthForComponent__handler(ref IdUtf8[0], _CallbackCache.Add(ConvertSize, widthHandler, this));
                Announce(announced, "pickerView:widthForComponent:");
            }
            AnnounceOptionals(announced);
        }

        static void Announce(List<string> announced, string selector)
        {
            _RuntimeNative.Check();
            announced.Add(selector);
        }

        public virtual float PickerViewWidthForComponent(UIPickerView pickerView, int component) { return 0f; }
        public virtual UIView PickerViewViewForRow(UIPickerView pickerView, int row, int component, UIView view) { return null; }
        public virtual string PickerViewTitleForRow(UIPickerView pickerView, int row, int component) { return null; }
        public virtual float PickerViewRowHeightForComponent(UIPickerView pickerView, int component) { return 0f; }
        public virtual void PickerViewDidSelectRow(UIPickerView pickerView, int row, int component) {}

        static UIPickerView PickerOf(Dictionary<string, object> arguments) { return UIPickerViewDataSource.PickerOf(arguments); }
        static int IntOf(Dictionary<string, object> arguments, string key) { return UIPickerViewDataSource.IntOf(arguments, key); }

        static object ConvertRow(Delegate handler, Dictionary<string, object> arguments)
        {
            ((RowHandler)handler)(PickerOf(arguments), IntOf(arguments, "row"), IntOf(arguments, "component"));
            return null;
        }

        static object ConvertSize(Delegate handler, Dictionary<string, object> arguments)
        {
            return _Serializer.Serialize(((SizeHandler)handler)(PickerOf(arguments), IntOf(arguments, "component")));
        }

        static object ConvertTitle(Delegate handler, Dictionary<string, object> arguments)
        {
            return _Serializer.Serialize(((TitleHandler)handler)(PickerOf(arguments), IntOf(arguments, "row"), IntOf(arguments, "component")));
        }

        static object ConvertView(Delegate handler, Dictionary<string, object> arguments)
        {
            string reusing = arguments["view"] as string;
            UIView view = string.IsNullOrEmpty(reusing) ? null : _ObjectCache.GetOrCreate(typeof(UIView), reusing) as UIView;
            return _Serializer.Serialize(((ViewHandler)handler)(PickerOf(arguments), IntOf(arguments, "row"), IntOf(arguments, "component"), view));
        }
    }
}
