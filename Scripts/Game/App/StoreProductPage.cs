using System.Collections;
using Pexla.Core;
using Pexla.iOS.Native.StoreKit;
using Pexla.iOS.Native.UIKit;
using QuarnEngine;

// The store's page of one product, over the game: prepared once when the start-up scene
// starts, shown on request any number of times, closed by its observer when the player is done
// with it. Only the device has the store: elsewhere a notice is logged and nothing is prepared.
public class StoreProductPage : MonoBehaviour
{
    public const string NotOnDeviceNotice = "The store's product page needs the device";
    public const string LoadedNotice = "Store product ";
    public const string LoadedResultSeparator = " loaded: ";

    public SKStoreProductViewController productController;
    public Observer observer;
    public Hashtable productParameters;
    // The store's identifier of the product shown (set in the start-up scene).
    public int itemId = 900100200;

    public void Start()
    {
        if (!PexlaCore.IsRunningOnDevice)
        {
            Debug.Log(NotOnDeviceNotice);
            return;
        }
        observer = new Observer();
        productController = new SKStoreProductViewController();
        productController.Delegate = observer;
        LoadProduct(itemId);
    }

    public void LoadProduct(int id)
    {
        if (!PexlaCore.IsRunningOnDevice || productController == null)
            return;
        if (productParameters == null)
            productParameters = new Hashtable();
        productParameters[SKStoreProductViewController.SKStoreProductParameterITunesItemIdentifier] = id;
        productController.LoadProductWithParameters(productParameters, OnProductLoaded);
    }

    public void OnProductLoaded(bool result)
    {
        Debug.Log(LoadedNotice + itemId + LoadedResultSeparator + result);
    }

    // A page that failed to load is still shown (the store says so on it).
    public void Present()
    {
        if (!PexlaCore.IsRunningOnDevice || productController == null)
            return;
        UIViewController presenter = UIApplication.FindKeyWindow();
        if (presenter != null)
            presenter.PresentViewController(productController, true, null);
    }

    // Closes the page when the player is done with it; nothing else.
    public class Observer : SKStoreProductViewControllerDelegate
    {
        public override void ProductViewControllerDidFinish(SKStoreProductViewController viewController)
        {
            viewController.DismissViewControllerAnimated(true, null);
        }
    }
}
