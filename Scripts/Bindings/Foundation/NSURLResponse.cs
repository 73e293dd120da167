using System.Collections.Generic;
using System.Runtime.InteropServices;
using Pexla.iOS.Native.Internals;

namespace Pexla.iOS.Native.Foundation
{
    // A URL response: URL, MIME type, expected length and text encoding.
    public partial class NSURLResponse
    {
        [DllImport("__Internal")] internal static extern string PX_NSURLResponse_alloc_initWithURL_MIMEType_expectedContentLength_textEncodingName_(
            string className, string url, string mimeType, int expectedContentLength, string textEncodingName);
        [DllImport("__Internal")] internal static extern string PX_NSURLResponse_alloc_initWithURL_statusCode_HTTPVersion_headerFields_(
            string className, string url, int statusCode, string httpVersion, string headerFields);

        public NSURLResponse(NSURL url, string mimeType, int expectedContentLength, string textEncodingName) : base(Sentinel)
        {
            Adopt(N, _RuntimeNative.Text(PX_NSURLResponse_alloc_initWithURL_MIMEType_expectedContentLength_textEncodingName_(
                N, _RuntimeNative.IdOf(url), mimeType, expectedContentLength, textEncodingName)));
        }

        public NSURLResponse(NSURL url, int statusCode, string httpVersion, Dictionary<object, object> headerFields) : base(Sentinel)
        {
            Adopt(N, _RuntimeNative.Text(PX_NSURLResponse_alloc_initWithURL_statusCode_HTTPVersion_headerFields_(
                N, _RuntimeNative.IdOf(url), statusCode, httpVersion, _Serializer.Serialize(headerFields))));
        }
    }
}
