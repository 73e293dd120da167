using System.Runtime.InteropServices;
using Pexla.iOS.Native.Internals;
using QuarnEngine;

namespace Pexla.iOS.Native.UIKit
{
    // A view of the native side's view tree: a rectangle in window points with its subviews.
    public partial class UIView
    {
        [DllImport("__Internal")] static extern string PX_UIView_alloc_initWithFrame_(string className, string frame);

        // The frame constructor of every view class: the native view of `className` with that
        // frame, or an unbound wrapper when the native side makes none.
        internal void InitWithFrame(string className, Rect frame)
        {
            Adopt(className, _RuntimeNative.Text(PX_UIView_alloc_initWithFrame_(className, _Serializer.Serialize(frame))));
        }
    }
}
