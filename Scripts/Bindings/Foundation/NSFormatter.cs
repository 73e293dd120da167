using Pexla.iOS.Native.Internals;

namespace Pexla.iOS.Native.Foundation
{
    public class NSFormatter : NSObject
    {
        const string N = "NSFormatter";

        static NSFormatter() { _RuntimeInit.EnsureStarted(); }

        public NSFormatter(SentinelType key) : base(key) {}
        public NSFormatter(SentinelType key, string id) : base(key) { Register(N, id); }
        public NSFormatter() : base(Sentinel) { CreateNative(N); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }
    }
}
