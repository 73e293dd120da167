using System.Collections.Generic;
using Pexla.iOS.Native.Internals;

namespace Pexla.iOS.Native.Foundation
{
    // An HTTP response: its status and header fields. The initialisers are the base class's,
    // with this class's name.
    public partial class NSHTTPURLResponse
    {
        public NSHTTPURLResponse(NSURL url, string mimeType, int expectedContentLength, string textEncodingName) : base(Sentinel)
        {
            Adopt(N, _RuntimeNative.Text(PX_NSURLResponse_alloc_initWithURL_MIMEType_expectedContentLength_textEncodingName_(
                N, _RuntimeNative.IdOf(url), mimeType, expectedContentLength, textEncodingName)));
        }

        public NSHTTPURLResponse(NSURL url, int statusCode, string httpVersion, Dictionary<object, object> headerFields) : base(Sentinel)
        {
            Adopt(N, _RuntimeNative.Text(PX_NSURLResponse_alloc_initWithURL_statusCode_HTTPVersion_headerFields_(
                N, _RuntimeNative.IdOf(url), statusCode, httpVersion, _Serializer.Serialize(headerFields))));
        }
    }
}
