using System.Runtime.InteropServices;
using Pexla.iOS.Native.Internals;

namespace Pexla.iOS.Native.Foundation
{
    // NOT, AND or OR of subpredicates.
    public partial class NSCompoundPredicate
    {
        [DllImport("__Internal")] static extern string PX_NSCompoundPredicate_alloc_initWithType_subpredicates_(string className, int type, string subpredicates);
        [DllImport("__Internal")] static extern string PX_NSCompoundPredicate_predicateWithBlock_(string block);

        public NSCompoundPredicate(NSCompoundPredicateType type, object[] subpredicates) : base(Sentinel)
        {
            Adopt(N, _RuntimeNative.Text(PX_NSCompoundPredicate_alloc_initWithType_subpredicates_(N, (int)type, _Serializer.Serialize(subpredicates))));
        }

        public static new NSPredicate PredicateWithBlock(PredicateBlock block)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<NSPredicate>(PX_NSCompoundPredicate_predicateWithBlock_(_CallbackCache.Add(ConvertPredicateBlock, block, null)));
        }
    }
}
