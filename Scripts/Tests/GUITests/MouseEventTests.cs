using System;
using System.Collections;
using System.Collections.Generic;
using QuarnEngine;

namespace QuarnTests
{
    // Notes the mouse messages its game object receives.
    public class CursorRecorder : MonoBehaviour
    {
        public readonly List<string> messages = new List<string>();

        void OnCursorDown() { messages.Add("Down"); }
        void OnCursorUp() { messages.Add("Up"); }
        void OnCursorUpAsClick() { messages.Add("Click"); }
        void OnCursorDrag() { messages.Add("Drag"); }
        void OnCursorEnter() { messages.Add("Enter"); }
        void OnCursorExit() { messages.Add("Exit"); }
        void OnCursorOver() { messages.Add("Over"); }

        public string Take()
        {
            string all = string.Join(" ", messages.ToArray());
            messages.Clear();
            return all;
        }
    }

    // Mouse messages to GUI texts under the pointer: touches of the pointer's finger go through
    // the real input path; the engine sends the messages before the next frame's Update.
    public class MouseEventTests
    {
        static CursorRecorder Target(string name, float viewportX, float viewportY)
        {
            GameObject go = new GameObject(name);
            go.transform.position = new Vector3(viewportX, viewportY, 0);
            GUIText text = (GUIText)go.AddComponent(typeof(GUIText));
            text.text = "MMMMMMMM";
            text.fontSize = 32;
            return (CursorRecorder)go.AddComponent(typeof(CursorRecorder));
        }

        static void NeedGUILayer()
        {
            Camera camera = Camera.allCameras[0];
            if (camera.GetComponent(typeof(GUILayer)) == null)
                camera.gameObject.AddComponent(typeof(GUILayer));
        }

        // Window points (origin top left) a little right of and below a viewport point.
        static float X(float viewportX) { return viewportX * Screen.width + 12; }
        static float Y(float viewportY) { return (1 - viewportY) * Screen.height + 12; }

        [Test]
        public static IEnumerator APressAndReleaseOverAGUITextClickIt()
        {
            NeedGUILayer();
            CursorRecorder target = Target("Clicked", 0.4f, 0.6f);
            yield return null;
            target.Take();
            PlayerHooks.PointerTouch(0, X(0.4f), Y(0.6f));
            yield return null;
            Assert.AreEqual("Down Enter Over", target.Take(), "the press frame");
            yield return null;
            Assert.AreEqual("Drag Over", target.Take(), "held");
            PlayerHooks.PointerTouch(2, X(0.4f), Y(0.6f));
            yield return null;
            Assert.AreEqual("Click Up Over", target.Take(), "the release frame");
        }

        // A frame whose GUI took the pointer sends the objects under it nothing: last frame's
        // target is left, and a press on the GUI reaches no object.
        [Test]
        public static IEnumerator WhatTheGUITakesReachesNoObject()
        {
            NeedGUILayer();
            CursorRecorder target = Target("Covered", 0.4f, 0.6f);
            bool cover = false;
            GUIProbe.Make(() => {
                if (cover)
                    GUI.Button(new Rect(0, 0, Screen.width, Screen.height), "cover");
            });
            PlayerHooks.PointerTouch(0, X(0.4f), Y(0.6f));
            yield return null;
            PlayerHooks.PointerTouch(2, X(0.4f), Y(0.6f));
            yield return null;
            yield return null;
            target.Take();
            cover = true;
            yield return null;
            yield return null;
            target.Take();
            PlayerHooks.PointerTouch(0, X(0.4f), Y(0.6f));
            yield return null;
            yield return null;
            Assert.AreEqual("Exit", target.Take(), "left once the GUI holds the pointer, and not pressed");
            PlayerHooks.PointerTouch(2, X(0.4f), Y(0.6f));
            yield return null;
        }

        [Test]
        public static IEnumerator ADragOntoAnotherTargetEndsWithoutAClick()
        {
            NeedGUILayer();
            CursorRecorder a = Target("A", 0.1f, 0.8f);
            CursorRecorder b = Target("B", 0.1f, 0.3f);
            yield return null;
            PlayerHooks.PointerTouch(0, X(0.1f), Y(0.8f));
            yield return null;
            a.Take();
            PlayerHooks.PointerTouch(1, X(0.1f), Y(0.3f));
            yield return null;
            Assert.AreEqual("Drag Exit", a.Take(), "A is still dragged and left");
            Assert.AreEqual("Enter Over", b.Take(), "B is entered");
            PlayerHooks.PointerTouch(2, X(0.1f), Y(0.3f));
            yield return null;
            Assert.AreEqual("Up", a.Take(), "only the release goes to A");
            Assert.AreEqual("Over", b.Take(), "B is under the pointer");
        }
    }
}
