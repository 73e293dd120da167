using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using Pexla.iOS.Native.Internals;

namespace Pexla.iOS.Native.UIKit
{
    // A view controller: its view, and the controllers it presents modally.
    public partial class UIViewController
    {
        [DllImport("__Internal")] static extern void PX_UIViewController_presentViewController_animated_completion_(ref byte id, string viewController, bool animated, string completion);
        [DllImport("__Internal")] static extern void PX_UIViewController_dismissViewControllerAnimated_completion_(ref byte id, bool animated, string completion);

        // Presents `viewController` over this controller; `completion` (may be null) runs once
        // the presentation has happened.
        public virtual void PresentViewController(UIViewController viewController, bool animated, Action completion)
        {
            PX_UIViewController_presentViewController_animated_completion_(ref IdUtf8[0], _RuntimeNative.IdOf(viewController), animated, Completion(completion));
            _RuntimeNative.Check();
        }

        // Dismisses the controller this one presents (or this one, when it was presented).
        public virtual void DismissViewControllerAnimated(bool animated, Action completion)
        {
            PX_UIViewController_dismissViewControllerAnimated_completion_(ref IdUtf8[0], animated, Completion(completion));
            _RuntimeNative.Check();
        }

        string Completion(Action completion)
        {
            return _CallbackCache.Add(ConvertCompletion, completion, this);
        }

        static object ConvertCompletion(Delegate handler, Dictionary<string, object> arguments)
        {
            ((Action)handler)();
            return null;
        }
    }
}
