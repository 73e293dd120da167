namespace Pexla.iOS.Native.UIKit
{
    // The shared application: its windows, badge, network indicator and URL opening.
    public partial class UIApplication
    {
        static UIApplication shared;

        // The view controller to present native screens on: the key window's root view
        // controller, else that of the first window that has one, else null. Elements of
        // Windows that are no UIWindow are skipped.
        public static UIViewController FindKeyWindow()
        {
            if (shared == null)
                shared = SharedApplication;
            UIWindow key = shared.KeyWindow;
            if (key != null)
            {
                UIViewController root = key.RootViewController;
                if (root != null)
                    return root;
            }
            object[] windows = shared.Windows;
            if (windows == null)
                return null;
            foreach (object element in windows)
            {
                var window = element as UIWindow;
                UIViewController root = window == null ? null : window.RootViewController;
                if (root != null)
                    return root;
            }
            return null;
        }
    }
}
