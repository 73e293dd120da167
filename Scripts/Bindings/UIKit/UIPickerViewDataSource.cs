using System;
using System.Collections.Generic;
using System.Globalization;
using System.Runtime.InteropServices;
using Pexla.iOS.Native.Internals;

namespace Pexla.iOS.Native.UIKit
{
    // A picker's data source: how many components and rows it has. Both methods are required,
    // so a subclass gives both and both are always installed (none is announced).
    public abstract class UIPickerViewDataSource : _IosBaseDelegate
    {
        public delegate int ComponentsHandler(UIPickerView pickerView);
        public delegate int RowsHandler(UIPickerView pickerView, int component);

        const string ProtocolClassName = "PX_UIPickerViewDataSource";

        [DllImport("__Internal")] static extern void PX_UIPickerViewDataSource_set__numberOfComponentsInPickerView__handler(ref byte id, string callbackId);
        [DllImport("__Internal")] static extern void PX_UIPickerViewDataSource_set__pickerView_numberOfRowsInComponent__handler(ref byte id, string callbackId);

        ComponentsHandler componentsHandler;
        RowsHandler rowsHandler;

        protected UIPickerViewDataSource() : base(Sentinel, ProtocolClassName) {}
        protected UIPickerViewDataSource(SentinelType key, string protocolClassName) : base(key, protocolClassName) {}

        public override void InitOptionals()
        {
            componentsHandler = NumberOfComponentsInPickerView;
            PX_UIPickerViewDataSource_set__numberOfComponentsInPickerView__handler(ref IdUtf8[0], _CallbackCache.Add(ConvertComponents, componentsHandler, this));
            _RuntimeNative.Check();
            rowsHandler = PickerViewNumberOfRowsInComponent;
            PX_UIPickerViewDataSource_set__pickerView_numberOfRowsInComponent__handler(ref IdUtf8[0], _CallbackCache.Add(ConvertRows, rowsHandler, this));
            _RuntimeNative.Check();
        }

        public abstract int PickerViewNumberOfRowsInComponent(UIPickerView pickerView, int component);
        public abstract int NumberOfComponentsInPickerView(UIPickerView pickerView);

        internal static UIPickerView PickerOf(Dictionary<string, object> arguments)
        {
            return _ObjectCache.GetOrCreate(typeof(UIPickerView), arguments["pickerView"] as string) as UIPickerView;
        }

        internal static int IntOf(Dictionary<string, object> arguments, string key)
        {
            return Convert.ToInt32(arguments[key], CultureInfo.InvariantCulture);
        }

        static object ConvertComponents(Delegate handler, Dictionary<string, object> arguments)
        {
            return _Serializer.Serialize(((ComponentsHandler)handler)(PickerOf(arguments)));
        }

        static object ConvertRows(Delegate handler, Dictionary<string, object> arguments)
        {
            return _Serializer.Serialize(((RowsHandler)handler)(PickerOf(arguments), IntOf(arguments, "component")));
        }
    }
}
