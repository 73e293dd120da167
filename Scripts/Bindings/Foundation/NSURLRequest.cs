using System.Runtime.InteropServices;
using Pexla.iOS.Native.Internals;

namespace Pexla.iOS.Native.Foundation
{
    // A URL request: the URL, its cache policy and time-out, and what an HTTP request carries.
    public partial class NSURLRequest
    {
        [DllImport("__Internal")] static extern string PX_NSURLRequest_alloc_initWithURL_(string className, string url);
        [DllImport("__Internal")] static extern string PX_NSURLRequest_alloc_initWithURL_cachePolicy_timeoutInterval_(string className, string url, uint cachePolicy, double timeoutInterval);

        public NSURLRequest(NSURL url) : base(Sentinel)
        {
            Adopt(N, _RuntimeNative.Text(PX_NSURLRequest_alloc_initWithURL_(N, _RuntimeNative.IdOf(url))));
        }

        public NSURLRequest(NSURL url, NSURLRequestCachePolicy cachePolicy, double timeoutInterval) : base(Sentinel)
        {
            Adopt(N, _RuntimeNative.Text(PX_NSURLRequest_alloc_initWithURL_cachePolicy_timeoutInterval_(N, _RuntimeNative.IdOf(url), (uint)cachePolicy, timeoutInterval)));
        }
    }

    public enum NSURLRequestCachePolicy : uint
    {
        NSURLRequestUseProtocolCachePolicy = 0,
        NSURLRequestReloadIgnoringLocalCacheData = 1,
        NSURLRequestReloadIgnoringLocalAndRemoteCacheData = 4,
        NSURLRequestReturnCacheDataElseLoad = 2,
        NSURLRequestReturnCacheDataDontLoad = 3,
        NSURLRequestReloadRevalidatingCacheData = 5
    }

    public enum NSURLRequestNetworkServiceType : uint
    {
        NSURLNetworkServiceTypeDefault = 0,
        NSURLNetworkServiceTypeVoIP = 1,
        NSURLNetworkServiceTypeVideo = 2,
        NSURLNetworkServiceTypeBackground = 3,
        NSURLNetworkServiceTypeVoice = 4
    }
}
