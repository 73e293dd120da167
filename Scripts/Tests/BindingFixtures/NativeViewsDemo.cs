using Pexla.iOS.Native.UIKit;
using QuarnEngine;

namespace QuarnTests.Bindings
{
    // The test bundle's NativeViews scene: over the game's frame, an overlay like the store's
    // (a dark panel with a label and a spinning indicator) on the root controller's view, and a
    // two-button alert. Dismissing the alert prints "alert dismissed with button N"; at the key C
    // the script saves the frame with Application.CaptureScreenshot as "native-views-script.png"
    // (which, as on the device, shows no native views).
    public class NativeViewsDemo : MonoBehaviour
    {
        public bool showAlert = true;
        public bool showOverlay = true;

        UIView panel;
        UIActivityIndicatorView spinner;
        UIAlertView alert;

        public bool Shown { get { return panel != null || alert != null; } }

        void Start()
        {
            if (showOverlay)
                ShowOverlay();
            if (showAlert)
                ShowAlert();
        }

        void Update()
        {
            if (Input.GetKeyDown(KeyCode.C))
                Application.CaptureScreenshot("native-views-script.png");
        }

        public void ShowOverlay()
        {
            if (panel != null)
                return;
            panel = new UIView(new Rect(90, 70, 300, 180));
            panel.BackgroundColor = new UIColor(0.08f, 0.08f, 0.12f, 0.85f);
            var label = new UILabel(new Rect(10, 24, 280, 28));
            label.Text = "Connecting to the store";
            label.TextColor = UIColor.WhiteColor;
            label.BackgroundColor = UIColor.ClearColor;
            label.TextAlignment = NSTextAlignment.NSTextAlignmentCenter;
            spinner = new UIActivityIndicatorView(UIActivityIndicatorViewStyle.UIActivityIndicatorViewStyleWhiteLarge);
            spinner.Frame = new Rect(131, 90, 37, 37);
            spinner.StartAnimating();
            panel.AddSubview(label);
            panel.AddSubview(spinner);
            UIApplication.SharedApplication.KeyWindow.RootViewController.View.AddSubview(panel);
        }

        public void HideOverlay()
        {
            if (panel == null)
                return;
            spinner.StopAnimating();
            panel.RemoveFromSuperview();
            panel = null;
            spinner = null;
        }

        public void ShowAlert()
        {
            if (alert != null)
                return;
            alert = new UIAlertView("Out of moves", "Five more moves for 9 coins?", null, "Not now", "Buy");
            alert.ShouldEnableFirstOtherButtonHandler = a => true;
            alert.DidDismissWithButtonIndex += (sender, e) =>
            {
                Debug.Log("alert dismissed with button " + e.ButtonIndex);
                alert = null;
            };
            alert.Show();
        }

        public void DismissAlert()
        {
            if (alert != null)
                alert.DismissWithClickedButtonIndex(0, false);
        }
    }
}
