using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using Pexla.iOS.Native.Internals;

namespace Pexla.iOS.Native.UIKit
{
    // A popover showing a view controller next to a rectangle of a view. Its event and its
    // should-dismiss function go through an internal delegate that the first one stored makes
    // the popover's delegate (replacing a script's).
    public partial class UIPopoverController
    {
        [DllImport("__Internal")] static extern string PX_UIPopoverController_alloc_initWithContentViewController_(string className, string viewController);

        _UIPopoverControllerDelegate internalDelegate;

        public UIPopoverController(UIViewController contentViewController) : base(Sentinel)
        {
            Adopt(N, _RuntimeNative.Text(PX_UIPopoverController_alloc_initWithContentViewController_(N, _RuntimeNative.IdOf(contentViewController))));
        }

        _UIPopoverControllerDelegate Events()
        {
            if (internalDelegate == null)
                internalDelegate = new _UIPopoverControllerDelegate();
            if (!object.ReferenceEquals(Delegate, internalDelegate))
                Delegate = internalDelegate;
            return internalDelegate;
        }

        public event EventHandler DidDismiss
        {
            add { Events().didDismiss.Add(value); }
            remove { if (internalDelegate != null) internalDelegate.didDismiss.Remove(value); }
        }

        public UIPopoverControllerDelegate.PopoverPredicate ShouldDismissHandler
        {
            get { return internalDelegate == null ? null : internalDelegate.shouldDismiss; }
            set { Events().shouldDismiss = value; }
        }

        // Turns the popover's delegate calls into its event; should-dismiss answers the stored
        // function, or false without one.
        public class _UIPopoverControllerDelegate : UIPopoverControllerDelegate
        {
            internal readonly List<EventHandler> didDismiss = new List<EventHandler>();
            internal PopoverPredicate shouldDismiss;

            public override bool PopoverControllerShouldDismissPopover(UIPopoverController popoverController)
            {
                return shouldDismiss != null && shouldDismiss(popoverController);
            }

            public override void PopoverControllerDidDismissPopover(UIPopoverController popoverController)
            {
                foreach (var h in didDismiss.ToArray())
                    h(popoverController, EventArgs.Empty);
            }
        }
    }

    public enum UIPopoverArrowDirection : uint
    {
        UIPopoverArrowDirectionUp = 1,
        UIPopoverArrowDirectionDown = 2,
        UIPopoverArrowDirectionLeft = 4,
        UIPopoverArrowDirectionRight = 8,
        UIPopoverArrowDirectionAny = 15,
        UIPopoverArrowDirectionUnknown = 4294967295
    }
}
