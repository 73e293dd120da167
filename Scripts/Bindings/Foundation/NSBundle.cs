using System;
using System.Runtime.InteropServices;
using Pexla.iOS.Native.Internals;

namespace Pexla.iOS.Native.Foundation
{
    // A bundle: a folder with resources. The main bundle is the application's folder, its
    // information the player settings'.
    public partial class NSBundle
    {
        [DllImport("__Internal")] static extern string PX_NSBundle_alloc_initWithPath_(string className, string path);
        [DllImport("__Internal")] static extern string PX_NSBundle_alloc_initWithURL_(string className, string url);

        // Foundation's name of the notification that a bundle was loaded.
        public const string BundleDidLoadNotification = "NSBundleDidLoadNotification";

        public NSBundle(string path) : base(Sentinel)
        {
            Adopt(N, _RuntimeNative.Text(PX_NSBundle_alloc_initWithPath_(N, path)));
        }

        public NSBundle(NSURL url) : base(Sentinel)
        {
            Adopt(N, _RuntimeNative.Text(PX_NSBundle_alloc_initWithURL_(N, _RuntimeNative.IdOf(url))));
        }

        public event EventHandler<NSNotificationEventArgs> DidLoad
        {
            add { NSNotificationCenter.DefaultCenter.AddObserver(BundleDidLoadNotification, this, value); }
            remove { NSNotificationCenter.DefaultCenter.RemoveObserver(BundleDidLoadNotification, this, value); }
        }

        public event EventHandler<NSNotificationEventArgs> AnyNotification
        {
            add { NSNotificationCenter.DefaultCenter.AddObserver(null, this, value); }
            remove { NSNotificationCenter.DefaultCenter.RemoveObserver(null, this, value); }
        }

        public static class Notifications
        {
            public static event EventHandler<NSNotificationEventArgs> DidLoad
            {
                add { NSNotificationCenter.DefaultCenter.AddObserver(BundleDidLoadNotification, null, value); }
                remove { NSNotificationCenter.DefaultCenter.RemoveObserver(BundleDidLoadNotification, null, value); }
            }
        }
    }
}
