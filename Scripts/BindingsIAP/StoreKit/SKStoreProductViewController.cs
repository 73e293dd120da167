using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Runtime.InteropServices;
using Pexla.iOS.Native.Internals;
using Pexla.iOS.Native.UIKit;

namespace Pexla.iOS.Native.StoreKit
{
    // The store's product page: loaded with StoreKit's product parameters, presented by a view
    // controller, and closed by the player through its delegate.
    public class SKStoreProductViewController : UIViewController
    {
        const string N = "SKStoreProductViewController";

        [DllImport("__Internal")] static extern string PX_SKStoreProductViewController_get_delegate(ref byte id);
        [DllImport("__Internal")] static extern void PX_SKStoreProductViewController_set_delegate(ref byte id, string value);
        [DllImport("__Internal")] static extern void PX_SKStoreProductViewController_loadProductWithParameters_completionBlock_(ref byte id, string parameters, string completion);

        // StoreKit's parameter key of the item identifier.
        public const string SKStoreProductParameterITunesItemIdentifier = "id";

        static SKStoreProductViewController() { _RuntimeInit.EnsureStarted(); }

        public SKStoreProductViewController(SentinelType key) : base(key) {}
        public SKStoreProductViewController(SentinelType key, string id) : base(key) { Register(N, id); }
        public SKStoreProductViewController() : base(Sentinel) { CreateNative(N); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        public virtual SKStoreProductViewControllerDelegate Delegate
        {
            get { return _RuntimeNative.Wrap<SKStoreProductViewControllerDelegate>(PX_SKStoreProductViewController_get_delegate(ref IdUtf8[0])); }
            set { PX_SKStoreProductViewController_set_delegate(ref IdUtf8[0], _RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }
        }

        // Loads the product the parameters name; `completion` (may be null) hears whether it loaded.
        public virtual void LoadProductWithParameters(IDictionary parameters, Action<bool> completion)
        {
            PX_SKStoreProductViewController_loadProductWithParameters_completionBlock_(ref IdUtf8[0], _Serializer.Serialize(parameters),
                                                                                     _CallbackCache.Add(ConvertCompletion, completion, this));
            _RuntimeNative.Check();
        }

        static object ConvertCompletion(Delegate handler, Dictionary<string, object> arguments)
        {
            ((Action<bool>)handler)(Convert.ToBoolean(arguments["result"], CultureInfo.InvariantCulture));
            return null;
        }
    }

    // The product page's delegate: a subclass overrides the finish method, which the page calls
    // when the player closes it.
    public class SKStoreProductViewControllerDelegate : _IosBaseDelegate
    {
        public delegate void FinishHandler(SKStoreProductViewController viewController);

        const string ProtocolClassName = "PX_SKStoreProductViewControllerDelegate";

        [DllImport("__Internal")] static extern void PX_SKStoreProductViewControllerDelegate_set__productViewControllerDidFinish__handler(ref byte id, string callbackId);

        FinishHandler didFinishHandler;

        public SKStoreProductViewControllerDelegate() : base(Sentinel, ProtocolClassName) {}
        public SKStoreProductViewControllerDelegate(SentinelType key, string protocolClassName) : base(key, protocolClassName) {}

        public override void InitOptionals()
        {
            var announced = new List<string>();
            if (Overrides(typeof(SKStoreProductViewControllerDelegate), "ProductViewControllerDidFinish", typeof(SKStoreProductViewController)))
            {
                didFinishHandler = ProductViewControllerDidFinish;
                PX_SKStoreProductViewControllerDelegate_set__productViewControllerDidFinish__handler(ref IdUtf8[0], _CallbackCache.Add(ConvertFinish, didFinishHandler, this));
                _RuntimeNative.Check();
                announced.Add("productViewControllerDidFinish:");
            }
            AnnounceOptionals(announced);
        }

        public virtual void ProductViewControllerDidFinish(SKStoreProductViewController viewController) {}

        static object ConvertFinish(Delegate handler, Dictionary<string, object> arguments)
        {
            var controller = _ObjectCache.GetOrCreate(typeof(SKStoreProductViewController), arguments["viewController"] as string) as SKStoreProductViewController;
            ((FinishHandler)handler)(controller);
            return null;
        }
    }
}
