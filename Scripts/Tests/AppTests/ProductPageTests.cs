using System.Collections;
using System.Runtime.InteropServices;
using Pexla.iOS.Native.UIKit;
using QuarnEngine;

namespace QuarnTests
{
    // The store's product page of the start-up scene, over the binding layer's stand-in store:
    // prepared and loaded at start, shown over the key window's root, closed by its observer.
    public class ProductPageTests
    {
        [DllImport("__Internal")] static extern void PX_test_registerStoreItem(string item);
        [DllImport("__Internal")] static extern int PX_test_finishProductPage(string id);
        [DllImport("__Internal")] static extern string PX_test_callLog();
        [DllImport("__Internal")] static extern void PX_test_clearCallLog();

        static string Loaded(StoreProductPage page, bool result)
        {
            return StoreProductPage.LoadedNotice + page.itemId + StoreProductPage.LoadedResultSeparator + result;
        }

        [Test]
        public static IEnumerator ThePageLoadsAtStartShowsOverTheGameAndTheFinishOnlyDismissesIt()
        {
            using (LogCapture log = new LogCapture())
            {
                GameObject host = new GameObject("Product Page");
                StoreProductPage page = host.AddComponent<StoreProductPage>();
                PX_test_registerStoreItem(page.itemId.ToString());
                yield return null;
                Assert.IsTrue(page.productController != null && page.observer != null, "prepared on the device");
                Assert.IsTrue(page.productController.Delegate == page.observer, "the observer is the page's delegate");
                Assert.AreEqual(page.itemId, (int)page.productParameters[Pexla.iOS.Native.StoreKit.SKStoreProductViewController.SKStoreProductParameterITunesItemIdentifier],
                                "the item asked for");
                for (int i = 0; i < 5 && !log.Has(StoreProductPage.LoadedNotice); i++)
                    yield return null;
                Assert.IsTrue(log.Has(Loaded(page, true)), "the product loaded: " + log.All);

                // An item the store does not have: the answer is only logged.
                log.Messages.Clear();
                page.LoadProduct(1);
                for (int i = 0; i < 5 && !log.Has(StoreProductPage.LoadedNotice); i++)
                    yield return null;
                Assert.IsTrue(log.Has(Loaded(page, false)), "a failed load is logged: " + log.All);

                string pageId = page.productController.Id;
                string root = UIApplication.FindKeyWindow().Id;
                PX_test_clearCallLog();
                page.Present();
                Assert.Contains("PX_UIViewController_presentViewController_animated_completion_(" + root + "," + pageId + ",1,", PX_test_callLog(),
                                "shown over the game, animated");

                PX_test_clearCallLog();
                log.Messages.Clear();
                Assert.AreEqual(1, PX_test_finishProductPage(pageId), "the player is done with the page");
                yield return null;
                yield return null;
                string calls = PX_test_callLog();
                Assert.Contains("PX_UIViewController_dismissViewControllerAnimated_completion_(" + pageId + ",1,", calls, "dismissed, animated");
                Assert.IsTrue(calls.IndexOf("presentViewController") < 0 && calls.IndexOf("loadProduct") < 0, "and nothing else: " + calls);
                Assert.AreEqual(0, log.Messages.Count, "no purchase handling: " + log.All);
                Object.Destroy(host);
            }
        }
    }
}
