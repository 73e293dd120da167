using Pexla.iOS.Native.UIKit;
using QuarnEngine;

// The store's native progress overlay: a dimmed full-screen view over the key window with a
// spinning indicator and a line of text below it, shown while a store operation runs (the
// store's own dialogs come over it). One overlay at most; showing it again changes its text.
public static class StoreFront
{
    public static string overlayText;
    public static bool overlayShown;

    static UIView overlay;
    static UILabel label;
    static UIActivityIndicatorView indicator;

    public static void ShowProgressOverlay(string text, object owner)
    {
        overlayText = text;
        overlayShown = true;
        UIWindow window = UIApplication.SharedApplication.KeyWindow;
        if (window == null)
            return;
        Rect frame = window.Frame;
        if (overlay == null)
        {
            overlay = new UIView(new Rect(0, 0, frame.width, frame.height));
            overlay.BackgroundColor = new UIColor(0f, 0f, 0f, 0.6f);
            indicator = new UIActivityIndicatorView(UIActivityIndicatorViewStyle.UIActivityIndicatorViewStyleWhiteLarge);
            indicator.Frame = new Rect(frame.width * 0.5f - 18.5f, frame.height * 0.5f - 40f, 37f, 37f);
            label = new UILabel(new Rect(20f, frame.height * 0.5f + 10f, frame.width - 40f, 60f));
            label.TextColor = UIColor.WhiteColor;
            label.BackgroundColor = UIColor.ClearColor;
            label.TextAlignment = NSTextAlignment.NSTextAlignmentCenter;
            label.NumberOfLines = 0;
            overlay.AddSubview(indicator);
            overlay.AddSubview(label);
        }
        label.Text = text;
        overlay.RemoveFromSuperview();
        window.AddSubview(overlay);
        indicator.StartAnimating();
    }

    public static void HideProgressOverlay()
    {
        overlayShown = false;
        if (overlay == null)
            return;
        indicator.StopAnimating();
        overlay.RemoveFromSuperview();
    }
}

// The controller's holder of the store front's progress overlay.
public class StoreCallbackB
{
    public void ShowProgress(string text) { StoreFront.ShowProgressOverlay(text, null); }

    public void HideProgress() { StoreFront.HideProgressOverlay(); }
}
