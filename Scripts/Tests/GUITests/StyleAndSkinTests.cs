using System;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.CompilerServices;
using System.Runtime.Serialization;
using QuarnEngine;

namespace QuarnTests
{
    public class StyleTests
    {
        [Test]
        public static void StateAndOffsetViewsWriteThroughToTheStyle()
        {
            GUIStyle style = new GUIStyle();
            Assert.IsTrue(object.ReferenceEquals(style.normal, style.normal), "one view per state");
            Assert.IsTrue(object.ReferenceEquals(style.margin, style.margin), "one view per offset");
            style.margin.left = 7;
            Assert.AreEqual(7, style.margin.left, "the record holds it");
            GUIStyle other = new GUIStyle();
            other.padding.left = 3;
            style.padding = other.padding;
            other.padding.left = 9;
            Assert.AreEqual(3, style.padding.left, "padding is copied, not shared");
            Assert.IsFalse(object.ReferenceEquals(GUIStyle.none, new GUIStyle()), "none is its own object");
            Assert.IsTrue(object.ReferenceEquals(GUIStyle.none, GUIStyle.none), "and one for the run");
            style.wordWrap = true;
            Assert.IsTrue(style.heightDependsOnWidth, "word wrap without a fixed height");
        }

        [Test]
        public static void ASkinFindsStylesInAnyCaseAndMakesMissingOnes()
        {
            GUISkin skin = ScriptableObject.CreateInstance<GUISkin>();
            Assert.IsTrue(object.ReferenceEquals(skin.button, skin.FindStyle("BuTtOn")), "any letter case");
            Assert.AreEqual("button", skin.button.name, "the fixed name");
            GUIStyle label = new GUIStyle();
            label.name = "stored name";
            skin.label = label;
            Assert.IsTrue(object.ReferenceEquals(label, skin.FindStyle("LABEL")), "a new style in the slot");
            Assert.AreEqual("label", label.name, "takes the slot's name");
            Assert.AreEqual(1, skin.customStyles.Length, "one custom slot");
            Assert.IsTrue(skin.FindStyle("nothing") == null, "an unknown name is null");
            using (LogCapture log = new LogCapture())
            {
                GUIStyle error = skin.GetStyle("nothing");
                Assert.IsTrue(error != null && error.stretchHeight, "the error style");
                Assert.IsTrue(log.Has("nothing"), "a warning names the style: " + log.All);
            }
            Assert.AreEqual(2.0f, skin.settings.cursorFlashSpeed, "a negative speed is the platform's");
        }

        // A skin of the test bundle whose custom styles use fonts 12.5 and 13.5 pixels high.
        [Test]
        public static void LineHeightsRoundToWholePixelsWithHalvesToEven()
        {
            GUISkin skin = (GUISkin)Resources.Load("fixtures/lineskin");
            Assert.IsTrue(skin != null, "the bundle's skin loads");
            Assert.AreEqual(12f, skin.GetStyle("half down").lineHeight, "12.5 gives 12");
            Assert.AreEqual(14f, skin.GetStyle("HALF UP").lineHeight, "13.5 gives 14");
        }

        [Test]
        public static void GUICallsOutsideOnGUIRaise()
        {
            Assert.Throws<ArgumentException>(() => { GUISkin s = GUI.skin; }, "reading the skin");
            Assert.Throws<ArgumentException>(() => GUI.skin = null, "setting it");
            Assert.Throws<ArgumentException>(() => GUI.Box(new Rect(0, 0, 1, 1), GUIContent.none, GUIStyle.none), "a box");
            Assert.Throws<ArgumentException>(() => GUILayout.Space(3), "a layout space");
            Assert.AreEqual("", GUI.tooltip, "no tooltip reads as empty");
        }

        // The default skin as the test bundle's built-in resources hold it.
        [Test]
        public static void TheBuiltInSkinHasItsTwentyStylesTexturesAndFont()
        {
            GUISkin skin = GUIUtility.GetBuiltinSkin(0);
            Assert.IsTrue(skin != null, "the built-in skin loads");
            Assert.IsTrue(GUIUtility.GetBuiltinSkin(1) == null, "only index 0 has one");
            string[] names = { "box", "button", "toggle", "label", "textField", "textArea", "window", "horizontalSlider", "horizontalSliderThumb",
                               "verticalSlider", "verticalSliderThumb", "horizontalScrollbar", "horizontalScrollbarThumb", "horizontalScrollbarLeftButton",
                               "horizontalScrollbarRightButton", "verticalScrollbar", "verticalScrollbarThumb", "verticalScrollbarUpButton",
                               "verticalScrollbarDownButton", "scrollView" };
            foreach (string name in names)
                Assert.IsTrue(skin.FindStyle(name) != null, "style " + name);
            Assert.IsTrue(skin.font != null, "the built-in font");
            Assert.IsTrue(skin.button.normal.background != null, "the button's background");
            Assert.AreEqual("button", skin.button.normal.background.name, "by its name");
            Assert.IsTrue(skin.button.onHover.background != null, "its on-hover state");
            Assert.AreEqual(4, skin.button.margin.left, "the button's margin");
            Assert.AreEqual(TextAnchor.MiddleCenter, skin.button.alignment, "centred text");
            Assert.AreEqual(15f, skin.horizontalScrollbar.fixedHeight, "the scrollbar's height");
            Assert.IsTrue(skin.label.wordWrap, "labels wrap");
            Assert.AreEqual(0.5f, skin.settings.selectionColor.r, "the settings");
        }
    }

    // Every accessor of the GUI's record holders on a holder without its record, or a zero
    // record address, raises before it touches memory.
    public class RecordHolderBindingTests
    {
        static object Default(Type t)
        {
            if (t.IsByRef)
                t = t.GetElementType();
            if (t == typeof(string))
                return "x";
            return t.IsValueType ? Activator.CreateInstance(t) : null;
        }

        [Test]
        public static void EveryAccessorRaisesOnAMissingRecord()
        {
            Type[] holders = { typeof(GUIStyle), typeof(GUIStyleState), typeof(RectOffset), typeof(Event) };
            string[] allowed = { "Init", "Cleanup" }; // make and free records; on a missing one they raise nothing
            int checkedCalls = 0;
            List<string> failures = new List<string>();
            foreach (Type holder in holders)
            {
                const BindingFlags all = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Static | BindingFlags.Instance | BindingFlags.DeclaredOnly;
                foreach (MethodInfo m in holder.GetMethods(all))
                {
                    if ((m.GetMethodImplementationFlags() & MethodImplAttributes.InternalCall) == 0 || Array.IndexOf(allowed, m.Name) >= 0)
                        continue;
                    // Calls on the current GUI state, with no record of their own.
                    if (m.Name == "SetDefaultFont" || m.Name == "Internal_GetCursorFlashOffset")
                        continue;
                    ParameterInfo[] ps = m.GetParameters();
                    object[] args = new object[ps.Length];
                    for (int i = 0; i < ps.Length; ++i)
                        args[i] = Default(ps[i].ParameterType);
                    object target = m.IsStatic ? null : FormatterServices.GetUninitializedObject(holder);
                    // Static calls take the record holder (or the record's address) first.
                    if (m.IsStatic && ps.Length > 0 && ps[0].ParameterType == typeof(IntPtr))
                        args[0] = IntPtr.Zero;
                    try
                    {
                        m.Invoke(target, args);
                        failures.Add(holder.Name + "." + m.Name + " returned");
                    }
                    catch (TargetInvocationException e)
                    {
                        if (!(e.InnerException is NullReferenceException))
                            failures.Add(holder.Name + "." + m.Name + " raised " + e.InnerException.GetType().Name);
                    }
                    ++checkedCalls;
                }
            }
            Assert.AreEqual("", string.Join("; ", failures.ToArray()), "accessors that do not raise NullReferenceException");
            Assert.IsTrue(checkedCalls >= 70, "the accessors were found: " + checkedCalls);
        }

        [Test]
        public static void CleanupClearsTheAddressSoASecondCleanupFreesNothing()
        {
            foreach (Type holder in new[] { typeof(GUIStyleState), typeof(Event), typeof(GUIStyle), typeof(RectOffset) })
            {
                object o = Activator.CreateInstance(holder, true);
                FieldInfo ptr = holder.GetField("m_Ptr", BindingFlags.NonPublic | BindingFlags.Instance);
                MethodInfo cleanup = holder.GetMethod("Cleanup", BindingFlags.NonPublic | BindingFlags.Instance);
                Assert.IsTrue((IntPtr)ptr.GetValue(o) != IntPtr.Zero, holder.Name + " has a record");
                cleanup.Invoke(o, null);
                Assert.AreEqual(IntPtr.Zero, (IntPtr)ptr.GetValue(o), holder.Name + "'s address is cleared");
                cleanup.Invoke(o, null);
            }
        }

        [Test]
        public static void OnlyRecordsTheEngineMadeAreAdoptedAndIndexesOutsideRaise()
        {
            MethodInfo setNative = typeof(Event).GetMethod("Internal_SetNativeEvent", BindingFlags.NonPublic | BindingFlags.Static);
            TargetInvocationException e = Assert.Throws<TargetInvocationException>(
                () => setNative.Invoke(null, new object[] { new IntPtr(0x1234) }), "an address the engine did not make");
            Assert.IsTrue(e.InnerException is ArgumentException, "refused: " + e.InnerException.GetType().Name);
            ConstructorInfo wrap = typeof(Event).GetConstructor(BindingFlags.NonPublic | BindingFlags.Instance, null, new[] { typeof(IntPtr) }, null);
            e = Assert.Throws<TargetInvocationException>(() => wrap.Invoke(new object[] { IntPtr.Zero }), "wrapping no record");
            Assert.IsTrue(e.InnerException is NullReferenceException, "zero: " + e.InnerException.GetType().Name);
            Event owned = new Event();
            IntPtr ownedRecord = (IntPtr)typeof(Event).GetField("m_Ptr", BindingFlags.NonPublic | BindingFlags.Instance).GetValue(owned);
            e = Assert.Throws<TargetInvocationException>(() => wrap.Invoke(new object[] { ownedRecord }), "wrapping another event's record");
            Assert.IsTrue(e.InnerException is ArgumentException, "another's: " + e.InnerException.GetType().Name);
            MethodInfo state = typeof(GUIStyle).GetMethod("GetStyleStatePtr", BindingFlags.NonPublic | BindingFlags.Instance);
            MethodInfo offset = typeof(GUIStyle).GetMethod("GetRectOffsetPtr", BindingFlags.NonPublic | BindingFlags.Instance);
            GUIStyle style = new GUIStyle();
            foreach (int index in new[] { -1, 8 })
                Assert.Throws<TargetInvocationException>(() => state.Invoke(style, new object[] { index }), "state " + index);
            foreach (int index in new[] { -1, 4 })
                Assert.Throws<TargetInvocationException>(() => offset.Invoke(style, new object[] { index }), "offset " + index);
        }
    }
}
