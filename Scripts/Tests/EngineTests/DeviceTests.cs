using System.Collections;
using System;
using System.Reflection;
using QuarnEngine;

namespace QuarnTests
{
    // The device-facing classes in the test runner, where there is no shell and no input or
    // screen manager: each answers as a device with nothing pressed, touched or attached.
    public class DeviceTests
    {
        static void Raises(string expectedMessage, Action action)
        {
            try
            {
                action();
            }
            catch (QuarnException e)
            {
                Assert.AreEqual(expectedMessage, e.Message, "message");
                return;
            }
            throw new AssertionException("expected QuarnException \"" + expectedMessage + "\"");
        }

        [Test]
        public static void KeyCodeLimits()
        {
            Assert.IsTrue(!Input.GetKey(KeyCode.None), "key code 0");
            Assert.IsTrue(!Input.GetKey(KeyCode.Joystick11Button19), "key code 569");
            Raises("Invalid KeyCode enum.", delegate { Input.GetKey((KeyCode)570); });
            Raises("Invalid KeyCode enum.", delegate { Input.GetKeyDown((KeyCode)(-1)); });
            Raises("Input Key named: no such key is unknown", delegate { Input.GetKeyDown("no such key"); });
            Assert.IsTrue(!Input.GetKeyDown("space"), "a known name");
            Assert.IsTrue(!Input.GetMouseButton(247) && !Input.GetMouseButtonDown(int.MaxValue) && !Input.GetMouseButtonUp(int.MinValue), "buttons past the table");
        }

        [Test]
        public static void GetTouchBounds()
        {
            Assert.AreEqual(0, Input.touchCount, "no touches");
            Raises("Index out of bounds.", delegate { Input.GetTouch(0); });
            Raises("Index out of bounds.", delegate { Input.GetTouch(-1); });
        }

        [Test]
        public static void StructResultsCrossTheBoundary()
        {
            Quaternion attitude = Input.gyro.attitude;
            Assert.AreNear(1.0f, Quaternion.Dot(attitude, attitude), 1e-5f, "attitude is a rotation (the screen's orientation once frames ran)");
            Assert.IsTrue(object.ReferenceEquals(Input.gyro, Input.gyro), "one gyroscope");
            Assert.AreEqual(Vector3.zero, Input.mousePosition, "pointer");
            Assert.AreEqual(Vector3.zero, Input.acceleration, "acceleration");
            Resolution r = Screen.currentResolution;
            Assert.IsTrue(r.width > 0 && r.height > 0, "resolution of the player's screen: " + r.width + " " + r.height);
            Vector3 turned = Quaternion.Euler(90, 0, 0) * new Vector3(0, -1, 0);
            Assert.IsTrue((turned - new Vector3(0, 0, -1)).magnitude < 1e-6f, "a struct through out parameters: " + turned.z);
        }

        [Test]
        public static void PreferencesKeepIntsAndStringsApart()
        {
            PlayerPrefs.SetInt("api.int", 42);
            PlayerPrefs.SetString("api.text", "zweiundvierzig");
            Assert.AreEqual(42, PlayerPrefs.GetInt("api.int"), "int");
            Assert.AreEqual("zweiundvierzig", PlayerPrefs.GetString("api.text", "d"), "string");
            Assert.AreEqual("d", PlayerPrefs.GetString("api.int", "d"), "an int read as a string");
            Assert.AreEqual(7, PlayerPrefs.GetInt("api.text", 7), "a string read as an int");
            Assert.AreEqual(0, PlayerPrefs.GetInt("api.missing"), "missing int");
            Assert.AreEqual("", PlayerPrefs.GetString("api.missing"), "missing string");
            Assert.AreEqual("", PlayerPrefs.GetString("api.missing", null), "a null default reads as empty");
            PlayerPrefs.SetInt("level@3", 5);
            Assert.AreEqual(5, PlayerPrefs.GetInt("level_3"), "@ is stored as _");
            PlayerPrefs.SetString("name_x", "n");
            Assert.AreEqual("n", PlayerPrefs.GetString("name@x"), "and the other way round");
            PlayerPrefs.Save();
        }

        [Test]
        public static void KeyboardStandInIsNeverDone()
        {
            TouchScreenKeyboard keyboard = TouchScreenKeyboard.Open("hello", TouchScreenKeyboardType.Default, true, false, false);
            Assert.AreEqual("hello", keyboard.text, "the text it was opened with");
            Assert.IsTrue(!keyboard.done, "not done");
            keyboard.Destroy();
            keyboard.Destroy();
            Assert.AreEqual("", keyboard.text, "released");
            Assert.IsTrue(!keyboard.done, "released, not done");
        }

        [Test]
        public static void DisplaysReportTheShellsSizes()
        {
            Assert.IsTrue(object.ReferenceEquals(Display.main, Display.displays[0]), "main is the first");
            Assert.IsTrue(Display.main.systemWidth > 0, "width of the player's display");
            Assert.IsTrue(Display.main.renderingHeight > 0, "height of the player's display");
            MethodInfo recreate = typeof(Display).GetMethod("RecreateDisplayList", BindingFlags.Static | BindingFlags.NonPublic);
            Display[] saved = Display.displays;
            Display savedMain = Display.main;
            try
            {
                recreate.Invoke(null, new object[] { new IntPtr[] { new IntPtr(3), new IntPtr(0) } });
                Assert.AreEqual(2, Display.displays.Length, "two displays");
                Assert.IsTrue(object.ReferenceEquals(Display.main, Display.displays[0]), "main is the first reported");
                Display.main.SetRenderingResolution(100, 100);
                Assert.AreEqual(0, Display.main.systemHeight, "an unknown index has no size");
            }
            finally
            {
                recreate.Invoke(null, new object[] { new IntPtr[] { new IntPtr(0) } });
            }
            Assert.IsTrue(savedMain != null && saved.Length == 1, "the default list");
        }

        [Test]
        public static IEnumerator TimeAdvancesByTheFixedFramesOfATestRun()
        {
            yield return null;
            float before = Time.time;
            yield return null;
            Assert.AreNear(1.0f / 60.0f, Time.deltaTime, 1e-6f, "deltaTime of a test run's frame");
            Assert.AreNear(before + 1.0f / 60.0f, Time.time, 1e-5f, "time");
            float velocity = 0f;
            Assert.AreEqual(3f, Mathf.SmoothDamp(3f, 3f, ref velocity, 1f), "SmoothDamp steps by Time.deltaTime");
        }
    }
}
