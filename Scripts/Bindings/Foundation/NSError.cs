using System.Runtime.InteropServices;
using Pexla.iOS.Native.Internals;

namespace Pexla.iOS.Native.Foundation
{
    // An error of the native side: code, domain and texts.
    public class NSError : NSObject
    {
        const string N = "NSError";

        [DllImport("__Internal")] static extern int PX_NSError_code(string id);
        [DllImport("__Internal")] static extern string PX_NSError_domain(string id);
        [DllImport("__Internal")] static extern string PX_NSError_helpAnchor(string id);
        [DllImport("__Internal")] static extern string PX_NSError_localizedDescription(string id);

        static NSError() { _RuntimeInit.EnsureStarted(); }

        public NSError(SentinelType key) : base(key) {}
        public NSError(SentinelType key, string id) : base(key) { Register(N, id); }
        public NSError() : base(Sentinel) { CreateNative(N); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        public virtual int Code { get { return _RuntimeNative.Int(PX_NSError_code(Id)); } }
        public virtual string Domain { get { return _RuntimeNative.Text(PX_NSError_domain(Id)); } }
        public virtual string HelpAnchor { get { return _RuntimeNative.Text(PX_NSError_helpAnchor(Id)); } }
        public virtual string LocalizedDescription { get { return _RuntimeNative.Text(PX_NSError_localizedDescription(Id)); } }
    }
}
