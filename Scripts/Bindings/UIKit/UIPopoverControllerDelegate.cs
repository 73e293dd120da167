using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using Pexla.iOS.Native.Internals;

namespace Pexla.iOS.Native.UIKit
{
    // A popover's delegate. Did-dismiss is required: always installed, never announced (the
    // native protocol class answers it itself); should-dismiss is announced when overridden.
    public abstract class UIPopoverControllerDelegate : _IosBaseDelegate
    {
        public delegate void PopoverHandler(UIPopoverController popoverController);
        public delegate bool PopoverPredicate(UIPopoverController popoverController);

        const string ProtocolClassName = "PX_UIPopoverControllerDelegate";

        [DllImport("__Internal")] static extern void PX_UIPopoverControllerDelegate_set__popoverControllerDidDismissPopover__handler(ref byte id, string callbackId);
        [DllImport("__Internal")] static extern void PX_UIPopoverControllerDelegate_set__popoverControllerShouldDismissPopover__handler(ref byte id, string callbackId);

        PopoverHandler didDismissHandler;
        PopoverPredicate shouldDismissHandler;

        public UIPopoverControllerDelegate() : base(Sentinel, ProtocolClassName) {}
        public UIPopoverControllerDelegate(SentinelType key, string protocolClassName) : base(key, protocolClassName) {}

        public override void InitOptionals()
        {
            var announced = new List<string>();
            didDismissHandler = PopoverControllerDidDismissPopover;
            PX_UIPopoverControllerDelegate_set__popoverControllerDidDismissPopover__handler(ref IdUtf8[0], _CallbackCache.Add(ConvertPopover, didDismissHandler, this));
            _RuntimeNative.Check();
            if (Overrides(typeof(UIPopoverControllerDelegate), "PopoverControllerShouldDismissPopover", typeof(UIPopoverController)))
            {
                shouldDismissHandler = PopoverControllerShouldDismissPopover;
                PX_UIPopoverControllerDelegate_set__popoverControllerShouldDismissPopover__handler(ref IdUtf8[0],
                    _CallbackCache.Add(ConvertPredicate, shouldDismissHandler, this));
                _RuntimeNative.Check();
                announced.Add("popoverControllerShouldDismissPopover:");
            }
            AnnounceOptionals(announced);
        }

        public virtual bool PopoverControllerShouldDismissPopover(UIPopoverController popoverController) { return false; }
        public abstract void PopoverControllerDidDismissPopover(UIPopoverController popoverController);

        static UIPopoverController PopoverOf(Dictionary<string, object> arguments)
        {
            return _ObjectCache.GetOrCreate(typeof(UIPopoverController), arguments["popoverController"] as string) as UIPopoverController;
        }

        static object ConvertPopover(Delegate handler, Dictionary<string, object> arguments)
        {
            ((PopoverHandler)handler)(PopoverOf(arguments));
            return null;
        }

        static object ConvertPredicate(Delegate handler, Dictionary<string, object> arguments)
        {
            return _Serializer.Serialize(((PopoverPredicate)handler)(PopoverOf(arguments)));
        }
    }
}
