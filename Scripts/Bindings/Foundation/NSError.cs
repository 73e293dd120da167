using System.Runtime.InteropServices;
using Pexla.iOS.Native.Internals;

namespace Pexla.iOS.Native.Foundation
{
    // An error of the native side: code, domain and texts.
    public class NSError : NSObject
    {
        const string N = "NSError";

        [DllImport("__Internal")] static extern int PX_NSError_code(ref byte id);
        [DllImport("__Internal")] static extern string PX_NSError_domain(ref byte id);
        [DllImport("__Internal")] static extern string PX_NSError_helpAnchor(ref byte id);
        [DllImport("__Internal")] static extern string PX_NSError_localizedDescription(ref byte id);

        static NSError() { _RuntimeInit.EnsureStarted(); }

        public NSError(SentinelType key) : base(key) {}
        public NSError(SentinelType key, string id) : base(key) { Register(N, id); }
        public NSError() : base(Sentinel) { CreateNative(N); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        public virtual int Code { get { return _RuntimeNative.Int(PX_NSError_code(ref IdUtf8[0])); } }
        public virtual string Domain { get { return _RuntimeNative.Text(PX_NSError_domain(ref IdUtf8[0])); } }
        public virtual string HelpAnchor { get { return _RuntimeNative.Text(PX_NSError_helpAnchor(ref IdUtf8[0])); } }
        public virtual string LocalizedDescription { get { return _RuntimeNative.Text(PX_NSError_localizedDescription(ref IdUtf8[0])); } }
    }
}
