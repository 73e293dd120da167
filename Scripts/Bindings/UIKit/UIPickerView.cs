using System;
using System.Collections.Generic;
using Pexla.iOS.Native.Internals;
using Pexla.Utils;

namespace Pexla.iOS.Native.UIKit
{
    // The spinning-wheel picker. Scripts answer its questions through a data source and a
    // delegate of their own, or through the functions and the event here, which an internal
    // data source and delegate turn into the protocols' answers (the first one stored makes
    // them the picker's, replacing a script's).
    public partial class UIPickerView
    {
        public delegate int ComponentCount(UIPickerView pickerView);
        public delegate int RowCount(UIPickerView pickerView, int component);
        public delegate float ComponentSize(UIPickerView pickerView, int component);
        public delegate string RowTitle(UIPickerView pickerView, int row, int component);
        public delegate UIView RowView(UIPickerView pickerView, int row, int component, UIView view);

        _UIPickerViewDataSource internalDataSource;
        _UIPickerViewDelegate internalDelegate;

        _UIPickerViewDataSource Answers()
        {
            if (internalDataSource == null)
                internalDataSource = new _UIPickerViewDataSource();
            if (!object.ReferenceEquals(DataSource, internalDataSource))
                DataSource = internalDataSource;
            return internalDataSource;
        }

        _UIPickerViewDelegate Events()
        {
            if (internalDelegate == null)
                internalDelegate = new _UIPickerViewDelegate();
            if (!object.ReferenceEquals(Delegate, internalDelegate))
                Delegate = internalDelegate;
            return internalDelegate;
        }

        public event EventHandler<DidSelectRowEventArgs> DidSelectRow
        {
            add { Events().didSelectRow.Add(value); }
            remove { if (internalDelegate != null) internalDelegate.didSelectRow.Remove(value); }
        }

        public ComponentCount NumberOfComponentsHandler
        {
            get { return internalDataSource == null ? null : internalDataSource.components; }
            set { Answers().components = value; }
        }

        public RowCount NumberOfRowsInComponentHandler
        {
            get { return internalDataSource == null ? null : internalDataSource.rows; }
            set { Answers().rows = value; }
        }

        public ComponentSize RowHeightForComponentHandler
        {
            get { return internalDelegate == null ? null : internalDelegate.rowHeight; }
            set { Events().rowHeight = value; }
        }

        public RowTitle TitleForRowHandler
        {
            get { return internalDelegate == null ? null : internalDelegate.title; }
            set { Events().title = value; }
        }

        public RowView ViewForRowHandler
        {
            get { return internalDelegate == null ? null : internalDelegate.view; }
            set { Events().view = value; }
        }

        public ComponentSize WidthForComponentHandler
        {
            get { return internalDelegate == null ? null : internalDelegate.width; }
            set { Events().width = value; }
        }

        public class DidSelectRowEventArgs : EventArgs
        {
            public int Row;
            public int Component;
            public DidSelectRowEventArgs(int row, int component)
            {
                Row = row;
                Component = component;
            }
        }

        // Answers the data source's questions with the functions a script stored (0 without).
        public class _UIPickerViewDataSource : UIPickerViewDataSource
        {
            internal ComponentCount components;
            internal RowCount rows;

            public override int PickerViewNumberOfRowsInComponent(UIPickerView pickerView, int component)
            {
                return rows == null ? 0 : rows(pickerView, component);
            }

            public override int NumberOfComponentsInPickerView(UIPickerView pickerView)
            {
                return components == null ? 0 : components(pickerView);
            }
        }

        // Turns the delegate's calls into the picker's event and answers its questions with the
        // functions a script stored (0, 0.0 or null without).
        public class _UIPickerViewDelegate : UIPickerViewDelegate
        {
            internal readonly List<EventHandler<DidSelectRowEventArgs>> didSelectRow = new List<EventHandler<DidSelectRowEventArgs>>();
            internal ComponentSize rowHeight;
            internal RowTitle title;
            internal RowView view;
            internal ComponentSize width;

            public override float PickerViewWidthForComponent(UIPickerView pickerView, int component)
            {
                return width == null ? 0f : width(pickerView, component);
            }

            public override UIView PickerViewViewForRow(UIPickerView pickerView, int row, int component, UIView reusing)
            {
                return view == null ? null : view(pickerView, row, component, reusing);
            }

            public override string PickerViewTitleForRow(UIPickerView pickerView, int row, int component)
            {
                return title == null ? null : title(pickerView, row, component);
            }

            public override float PickerViewRowHeightForComponent(UIPickerView pickerView, int component)
            {
                return rowHeight == null ? 0f : rowHeight(pickerView, component);
            }

            public override void PickerViewDidSelectRow(UIPickerView pickerView, int row, int component)
            {
                foreach (var h in didSelectRow.ToArray())
                    h(pickerView, new DidSelectRowEventArgs(row, component));
            }
        }
    }
}
