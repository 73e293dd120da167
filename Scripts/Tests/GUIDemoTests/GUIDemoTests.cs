using System;
using System.Collections;
using System.Runtime.CompilerServices;
using QuarnEngine;
using QuarnTests.Content;

namespace QuarnTests
{
    static class PlayerHooks
    {
        // A touch of the pointer's finger (0 began, 1 moved, 2 ended) at window points.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void PointerTouch(int phase, float x, float y);
    }

    // The GUI demo level (Data/TestBundle/Scenes/GUIMenu.json) played through the pointer, as a
    // finger on the device plays it: touches become the GUI's mouse events.
    public class GUIDemoTests
    {
        static GUIDemoMenu Menu()
        {
            return (GUIDemoMenu)QuarnEngine.Object.FindObjectOfType(typeof(GUIDemoMenu));
        }

        [Test]
        public static IEnumerator TappingPlayAndALevelReachesTheMenu()
        {
            yield return null;
            GUIDemoMenu menu = Menu();
            Assert.IsTrue(menu != null, "the demo menu runs");
            // The Play button is the first of the row below the title, left in the area.
            PlayerHooks.PointerTouch(0, 40, 48);
            yield return null;
            PlayerHooks.PointerTouch(2, 40, 48);
            yield return null;
            yield return null;
            Assert.AreEqual(1, menu.playClicks, "Play was tapped");
        }

        [Test]
        public static IEnumerator DraggingTheOptionsWindowByItsTitleMovesIt()
        {
            GUIDemoMenu menu = Menu();
            Rect before = menu.windowRect;
            float x = before.x + 60, y = before.y + 8;
            PlayerHooks.PointerTouch(0, x, y);
            yield return null;
            PlayerHooks.PointerTouch(1, x - 40, y + 30);
            yield return null;
            PlayerHooks.PointerTouch(2, x - 40, y + 30);
            yield return null;
            yield return null;
            Assert.AreEqual(before.x - 40, menu.windowRect.x, "moved left");
            Assert.AreEqual(before.y + 30, menu.windowRect.y, "and down");
        }
    }
}
