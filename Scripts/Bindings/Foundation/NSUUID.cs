using System.Runtime.InteropServices;
using Pexla.iOS.Native.Internals;

namespace Pexla.iOS.Native.Foundation
{
    // A universally unique identifier; its text is the platform's upper-case form.
    public partial class NSUUID
    {
        [DllImport("__Internal")] static extern string PX_NSUUID_alloc_initWithUUIDString_(string className, string text);

        // An unbound wrapper when the text is no UUID.
        public NSUUID(string text) : base(Sentinel)
        {
            Adopt(N, _RuntimeNative.Text(PX_NSUUID_alloc_initWithUUIDString_(N, text)));
        }
    }
}
