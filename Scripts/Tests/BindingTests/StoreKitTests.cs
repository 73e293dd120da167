using System.Collections;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using Pexla.iOS.Native.StoreKit;
using Pexla.iOS.Native.UIKit;
using QuarnEngine;
using QuarnTests;

namespace BindingTests
{
    // The store's product page: there is no store, so a load succeeds only for an item a test
    // registered; presenting and dismissing are recorded; the test hook closes the page.
    public class StoreKitTests
    {
        [DllImport("__Internal")] static extern void PX_test_registerStoreItem(string item);
        [DllImport("__Internal")] static extern int PX_test_finishProductPage(string id);

        class Closer : SKStoreProductViewControllerDelegate
        {
            public int Finished;
            public override void ProductViewControllerDidFinish(SKStoreProductViewController viewController) { ++Finished; }
        }

        static Hashtable Item(object id)
        {
            var parameters = new Hashtable();
            parameters[SKStoreProductViewController.SKStoreProductParameterITunesItemIdentifier] = id;
            return parameters;
        }

        [Test]
        public static IEnumerator APageLoadsOnlyARegisteredItemAndTheHookClosesIt()
        {
            Hooks.Start();
            var page = new SKStoreProductViewController();
            var answers = new List<bool>();
            page.LoadProductWithParameters(Item("123456789"), ok => answers.Add(ok));
            Assert.AreEqual(0, answers.Count, "the answer comes from the run loop");
            yield return null;
            yield return null;
            Assert.AreEqual("False", string.Join("|", answers.ConvertAll(a => a.ToString()).ToArray()), "no store: the item does not load");
            PX_test_registerStoreItem("987654321");
            page.LoadProductWithParameters(Item(987654321), ok => answers.Add(ok));
            yield return null;
            yield return null;
            Assert.AreEqual("False|True", string.Join("|", answers.ConvertAll(a => a.ToString()).ToArray()), "a registered item loads");
            var closer = new Closer();
            page.Delegate = closer;
            UIViewController root = UIApplication.SharedApplication.KeyWindow.RootViewController;
            Hooks.PX_test_clearCallLog();
            root.PresentViewController(page, true, null);
            Assert.Contains("PX_UIViewController_presentViewController_animated_completion_(" + root.Id + "," + page.Id + ",", Hooks.PX_test_callLog(),
                            "presenting recorded");
            Assert.AreEqual(1, PX_test_finishProductPage(page.Id), "closed by the player");
            Assert.AreEqual(0, closer.Finished, "from the run loop");
            yield return null;
            yield return null;
            Assert.AreEqual(1, closer.Finished, "the delegate heard the page finish");
            root.DismissViewControllerAnimated(true, null);
            Assert.Contains("PX_UIViewController_dismissViewControllerAnimated_completion_(" + root.Id + ",", Hooks.PX_test_callLog(), "dismissing recorded");
        }
    }
}
