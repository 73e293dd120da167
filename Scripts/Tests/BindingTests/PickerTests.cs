using System.Collections.Generic;
using System.Runtime.InteropServices;
using Pexla.iOS.Native.UIKit;
using Pexla.Utils;
using QuarnEngine;
using QuarnTests;

namespace BindingTests
{
    // Pickers ask their data source and delegate on reload; a selection reaches the delegate.
    public class PickerTests
    {
        [DllImport("__Internal")] static extern int PX_test_pickRow(string pickerId, int row, int component);
        [DllImport("__Internal")] static extern string PX_test_pickerRowTitle(string pickerId, int row, int component);

        class Colours : UIPickerViewDataSource
        {
            public readonly List<string> Asked = new List<string>();

            public override int NumberOfComponentsInPickerView(UIPickerView pickerView)
            {
                Asked.Add("components");
                return 2;
            }

            public override int PickerViewNumberOfRowsInComponent(UIPickerView pickerView, int component)
            {
                Asked.Add("rows " + component);
                return component == 0 ? 7 : 3;
            }
        }

        class TitlesOnly : UIPickerViewDelegate
        {
            public override string PickerViewTitleForRow(UIPickerView pickerView, int row, int component) { return "c" + component + "r" + row; }
        }

        [Test]
        public static void ADataSourceSubclassIsAskedBothQuestionsAndItsAnswersArriveAsIntegers()
        {
            Hooks.Start();
            var picker = new UIPickerView(new Rect(0, 0, 320, 216));
            var source = new Colours();
            picker.DataSource = source;
            Assert.AreEqual(2, picker.NumberOfComponents, "components");
            Assert.AreEqual(7, picker.NumberOfRowsInComponent(0), "rows of component 0");
            Assert.AreEqual(3, picker.NumberOfRowsInComponent(1), "rows of component 1");
            Assert.AreEqual(0, picker.NumberOfRowsInComponent(2), "no third component");
            Assert.AreEqual("components|rows 0|rows 1", string.Join("|", source.Asked.ToArray()), "asked once each, on the first reload");
            source.Asked.Clear();
            picker.ReloadComponent(1);
            Assert.AreEqual("rows 1", string.Join("|", source.Asked.ToArray()), "a component's reload asks its rows");
            string log = Hooks.PX_test_callLog();
            Assert.Contains("PX_UIPickerViewDataSource_set__numberOfComponentsInPickerView__handler(" + source.Id + ",", log, "components installed");
            Assert.Contains("PX_UIPickerViewDataSource_set__pickerView_numberOfRowsInComponent__handler(" + source.Id + ",", log, "rows installed");
            Assert.IsFalse(log.Contains("PX_ProtocolBase_add_optionals(" + source.Id), "the required methods are not announced");
            // Without the delegate's sizes: the components share the picker's width.
            Size size = picker.RowSizeForComponent(0);
            Assert.AreEqual(160f, size.width, "width");
            Assert.AreEqual(32f, size.height, "height");
            Assert.AreEqual(0, picker.SelectedRowInComponent(0), "the first row is selected");
            picker.SelectRow(5, 0, false);
            Assert.AreEqual(5, picker.SelectedRowInComponent(0), "selected");
            picker.SelectRow(9, 0, false);
            Assert.AreEqual(5, picker.SelectedRowInComponent(0), "a row out of range selects nothing");
            Assert.AreEqual(-1, picker.SelectedRowInComponent(4), "no such component");
        }

        [Test]
        public static void AFunctionReplacesAScriptsDataSourceAndAnswersThroughTheInternalOne()
        {
            Hooks.Start();
            var picker = new UIPickerView(new Rect(0, 0, 300, 216));
            var source = new Colours();
            picker.DataSource = source;
            Assert.IsTrue(picker.NumberOfComponentsHandler == null, "no function before one is stored");
            picker.NumberOfComponentsHandler = p => 1;
            Assert.IsFalse(object.ReferenceEquals(source, picker.DataSource), "the script's data source is replaced");
            Assert.IsTrue(picker.DataSource is UIPickerView._UIPickerViewDataSource, "by the internal one");
            picker.ReloadAllComponents();
            Assert.AreEqual(1, picker.NumberOfComponents, "the function's components");
            Assert.AreEqual(0, picker.NumberOfRowsInComponent(0), "no rows function: 0");
            picker.NumberOfRowsInComponentHandler = (p, c) => 12;
            picker.ReloadAllComponents();
            Assert.AreEqual(12, picker.NumberOfRowsInComponent(0), "the rows function");
            Assert.AreEqual(0, source.Asked.Count, "the replaced data source is not asked");
        }

        [Test]
        public static void WithATitleFunctionAndNoViewFunctionTheViewQuestionIsAnsweredWithNull()
        {
            Hooks.Start();
            var picker = new UIPickerView(new Rect(0, 0, 300, 216));
            picker.NumberOfComponentsHandler = p => 1;
            picker.NumberOfRowsInComponentHandler = (p, c) => 10;
            var asked = new List<int>();
            picker.TitleForRowHandler = (p, row, c) => { asked.Add(row); return "row " + row; };
            picker.ReloadAllComponents();
            Assert.AreEqual("0|1|2", string.Join("|", asked.ConvertAll(r => r.ToString()).ToArray()), "titles of the rows the wheel shows");
            Assert.AreEqual("row 2", PX_test_pickerRowTitle(picker.Id, 2, 0), "the title kept");
            Assert.IsTrue(picker.ViewForRow(1, 0) == null, "no view function: the view question answers null");
            Size size = picker.RowSizeForComponent(0);
            Assert.AreEqual(0f, size.width, "the internal delegate answers every size question: 0 without a function");
            Assert.AreEqual(0f, size.height, "height");
            picker.WidthForComponentHandler = (p, c) => 120f;
            picker.RowHeightForComponentHandler = (p, c) => 40f;
            var label = new UILabel(new Rect(0, 0, 120, 40));
            picker.ViewForRowHandler = (p, row, c, reusing) => row == 1 ? label : null;
            picker.ReloadAllComponents();
            size = picker.RowSizeForComponent(0);
            Assert.AreEqual(120f, size.width, "the width function");
            Assert.AreEqual(40f, size.height, "the height function");
            Assert.IsTrue(object.ReferenceEquals(label, picker.ViewForRow(1, 0)), "the view function's view");
            Assert.IsTrue(picker.ViewForRow(0, 0) == null, "no view for another row");
        }

        [Test]
        public static void ASelectionReachesTheHandlersWithItsRowAndComponent()
        {
            Hooks.Start();
            var picker = new UIPickerView(new Rect(0, 0, 300, 216));
            picker.NumberOfComponentsHandler = p => 2;
            picker.NumberOfRowsInComponentHandler = (p, c) => 5;
            var heard = new List<string>();
            picker.DidSelectRow += (sender, e) => heard.Add((object.ReferenceEquals(sender, picker) ? "picker " : "other ") + e.Row + "," + e.Component);
            Assert.AreEqual(1, PX_test_pickRow(picker.Id, 3, 1), "turned");
            Assert.AreEqual("picker 3,1", string.Join("|", heard.ToArray()), "heard");
            Assert.AreEqual(3, picker.SelectedRowInComponent(1), "selected");
            picker.SelectRow(1, 1, true);
            Assert.AreEqual(1, heard.Count, "a script's own selection tells no delegate");
            var script = new TitlesOnly();
            picker.Delegate = script;
            picker.ReloadAllComponents();
            Assert.AreEqual("c1r1", PX_test_pickerRowTitle(picker.Id, 1, 1), "a script's delegate answers the titles");
            Assert.AreEqual(1, PX_test_pickRow(picker.Id, 2, 0), "turned again");
            Assert.AreEqual(1, heard.Count, "the script's delegate does not hear selections it did not override");
        }
    }
}
