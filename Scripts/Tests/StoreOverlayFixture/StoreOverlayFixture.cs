using System.Collections;
using QuarnEngine;

namespace QuarnTests
{
    // The store's progress overlay for the player's native test, which takes the timeline's
    // shots (frames 20 and 70): shown for the first 40 frames of the run with the purchase
    // text, then hidden for 40 more.
    public class StoreOverlayFixture
    {
        [Test]
        public static IEnumerator TheOverlayComesAndGoes()
        {
            TextTable.Load(LanguageCode.English);
            StoreFront.ShowProgressOverlay(TextTable.Get(TextKeys.StorePurchasing), null);
            System.Console.WriteLine("overlay shown");
            for (int i = 0; i < 40; i++)
                yield return null;
            StoreFront.HideProgressOverlay();
            Assert.IsFalse(StoreFront.overlayShown, "hidden");
            System.Console.WriteLine("overlay hidden");
            for (int i = 0; i < 40; i++)
                yield return null;
        }
    }
}
