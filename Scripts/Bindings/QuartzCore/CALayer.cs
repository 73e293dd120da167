using System.Runtime.InteropServices;
using Pexla.iOS.Native.CoreGraphics;
using Pexla.iOS.Native.Foundation;
using Pexla.iOS.Native.Internals;

namespace Pexla.iOS.Native.QuartzCore
{
    public class CALayer : NSObject
    {
        const string N = "CALayer";

        [DllImport("__Internal")] static extern void PX_CALayer_renderInContext_(ref byte id, string context);

        static CALayer() { _RuntimeInit.EnsureStarted(); }

        public CALayer(SentinelType key) : base(key) {}
        public CALayer(SentinelType key, string id) : base(key) { Register(N, id); }
        public CALayer() : base(Sentinel) { CreateNative(N); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        public virtual void RenderInContext(CGContext context)
        {
            PX_CALayer_renderInContext_(ref IdUtf8[0], _RuntimeNative.IdOf(context));
            _RuntimeNative.Check();
        }
    }
}
