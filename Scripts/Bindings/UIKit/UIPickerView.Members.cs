// Written by Tools/BindingWrappers/generate.py from UIPickerView.table. Do not edit.
using Pexla.Utils;
using Pexla.iOS.Native.Internals;
using QuarnEngine;
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Pexla.iOS.Native.UIKit
{
    public partial class UIPickerView : UIView
    {
        const string N = "UIPickerView";

        static UIPickerView() { _RuntimeInit.EnsureStarted(); }

        public UIPickerView(SentinelType key) : base(key) {}
        public UIPickerView(SentinelType key, string id) : base(key) { Register(N, id); }
        public UIPickerView() : base(Sentinel) { CreateNative(N); }
        public UIPickerView(Rect frame) : base(Sentinel) { InitWithFrame(N, frame); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        [DllImport("__Internal")] static extern int PX_UIPickerView_numberOfRowsInComponent_(ref byte id, int component);
        public virtual int NumberOfRowsInComponent(int component)
        {
            return _RuntimeNative.Int(PX_UIPickerView_numberOfRowsInComponent_(ref IdUtf8[0], component));
        }
        [DllImport("__Internal")] static extern void PX_UIPickerView_reloadAllComponents(ref byte id);
        public virtual void ReloadAllComponents()
        {
            PX_UIPickerView_reloadAllComponents(ref IdUtf8[0]);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern void PX_UIPickerView_reloadComponent_(ref byte id, int component);
        public virtual void ReloadComponent(int component)
        {
            PX_UIPickerView_reloadComponent_(ref IdUtf8[0], component);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern string PX_UIPickerView_rowSizeForComponent_(ref byte id, int component);
        public virtual Size RowSizeForComponent(int component)
        {
            return (Size)_RuntimeNative.Value(PX_UIPickerView_rowSizeForComponent_(ref IdUtf8[0], component));
        }
        [DllImport("__Internal")] static extern int PX_UIPickerView_selectedRowInComponent_(ref byte id, int component);
        public virtual int SelectedRowInComponent(int component)
        {
            return _RuntimeNative.Int(PX_UIPickerView_selectedRowInComponent_(ref IdUtf8[0], component));
        }
        [DllImport("__Internal")] static extern void PX_UIPickerView_selectRow_inComponent_animated_(ref byte id, int row, int component, bool animated);
        public virtual void SelectRow(int row, int component, bool animated)
        {
            PX_UIPickerView_selectRow_inComponent_animated_(ref IdUtf8[0], row, component, animated);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern string PX_UIPickerView_viewForRow_forComponent_(ref byte id, int row, int component);
        public virtual UIView ViewForRow(int row, int component)
        {
            return _RuntimeNative.Wrap<UIView>(PX_UIPickerView_viewForRow_forComponent_(ref IdUtf8[0], row, component));
        }
        [DllImport("__Internal")] static extern string PX_UIPickerView_get_dataSource(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIPickerView_set_dataSource(ref byte id, string value);
        public virtual UIPickerViewDataSource DataSource
        {
            get { return _RuntimeNative.Wrap<UIPickerViewDataSource>(PX_UIPickerView_get_dataSource(ref IdUtf8[0])); }
            set { PX_UIPickerView_set_dataSource(ref IdUtf8[0], _RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UIPickerView_get_delegate(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIPickerView_set_delegate(ref byte id, string value);
        public virtual UIPickerViewDelegate Delegate
        {
            get { return _RuntimeNative.Wrap<UIPickerViewDelegate>(PX_UIPickerView_get_delegate(ref IdUtf8[0])); }
            set { PX_UIPickerView_set_delegate(ref IdUtf8[0], _RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_UIPickerView_get_numberOfComponents(ref byte id);
        public virtual int NumberOfComponents
        {
            get { return _RuntimeNative.Int(PX_UIPickerView_get_numberOfComponents(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern bool PX_UIPickerView_get_showsSelectionIndicator(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIPickerView_set_showsSelectionIndicator(ref byte id, bool value);
        public virtual bool ShowsSelectionIndicator
        {
            get { return _RuntimeNative.Bool(PX_UIPickerView_get_showsSelectionIndicator(ref IdUtf8[0])); }
            set { PX_UIPickerView_set_showsSelectionIndicator(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
    }
}
