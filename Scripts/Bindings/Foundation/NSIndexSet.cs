using System;
using System.Collections.Generic;
using System.Globalization;
using System.Runtime.InteropServices;
using Pexla.iOS.Native.Internals;

namespace Pexla.iOS.Native.Foundation
{
    // A set of unsigned indexes. The enumerations and tests take delegates that the native
    // side runs as blocks, once per index or range, during the call; a delegate cannot stop an
    // enumeration (its stop argument arrives by value).
    public partial class NSIndexSet
    {
        public delegate void IndexBlock(uint index, bool stop);
        public delegate bool IndexTest(uint index, bool stop);
        public delegate void RangeBlock(NSRange range, bool stop);

        [DllImport("__Internal")] static extern string PX_NSIndexSet_alloc_initWithIndex_(string className, uint index);
        [DllImport("__Internal")] static extern string PX_NSIndexSet_alloc_initWithIndexesInRange_(string className, string range);
        [DllImport("__Internal")] static extern string PX_NSIndexSet_alloc_initWithIndexSet_(string className, string indexSet);
        [DllImport("__Internal")] static extern string PX_NSIndexSet_indexSet();
        [DllImport("__Internal")] static extern void PX_NSIndexSet_enumerateIndexesInRange_options_usingBlock_(ref byte id, string range, uint options, string block);
        [DllImport("__Internal")] static extern void PX_NSIndexSet_enumerateIndexesUsingBlock_(ref byte id, string block);
        [DllImport("__Internal")] static extern void PX_NSIndexSet_enumerateIndexesWithOptions_usingBlock_(ref byte id, uint options, string block);
        [DllImport("__Internal")] static extern void PX_NSIndexSet_enumerateRangesInRange_options_usingBlock_(ref byte id, string range, uint options, string block);
        [DllImport("__Internal")] static extern void PX_NSIndexSet_enumerateRangesUsingBlock_(ref byte id, string block);
        [DllImport("__Internal")] static extern void PX_NSIndexSet_enumerateRangesWithOptions_usingBlock_(ref byte id, uint options, string block);
        [DllImport("__Internal")] static extern string PX_NSIndexSet_indexesInRange_options_passingTest_(ref byte id, string range, uint options, string test);
        [DllImport("__Internal")] static extern string PX_NSIndexSet_indexesPassingTest_(ref byte id, string test);
        [DllImport("__Internal")] static extern string PX_NSIndexSet_indexesWithOptions_passingTest_(ref byte id, uint options, string test);
        [DllImport("__Internal")] static extern uint PX_NSIndexSet_indexInRange_options_passingTest_(ref byte id, string range, uint options, string test);
        [DllImport("__Internal")] static extern uint PX_NSIndexSet_indexPassingTest_(ref byte id, string test);
        [DllImport("__Internal")] static extern uint PX_NSIndexSet_indexWithOptions_passingTest_(ref byte id, uint options, string test);

        public NSIndexSet(uint index) : base(Sentinel)
        {
            Adopt(N, _RuntimeNative.Text(PX_NSIndexSet_alloc_initWithIndex_(N, index)));
        }

        public NSIndexSet(NSRange range) : base(Sentinel)
        {
            Adopt(N, _RuntimeNative.Text(PX_NSIndexSet_alloc_initWithIndexesInRange_(N, _Serializer.Serialize(range))));
        }

        public NSIndexSet(NSIndexSet indexSet) : base(Sentinel)
        {
            Adopt(N, _RuntimeNative.Text(PX_NSIndexSet_alloc_initWithIndexSet_(N, _RuntimeNative.IdOf(indexSet))));
        }

        public static NSIndexSet IndexSet
        {
            get { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Wrap<NSIndexSet>(PX_NSIndexSet_indexSet()); }
        }

        public virtual void EnumerateIndexesInRange(NSRange range, NSEnumerationOptions options, IndexBlock block)
        {
            PX_NSIndexSet_enumerateIndexesInRange_options_usingBlock_(ref IdUtf8[0], _Serializer.Serialize(range), (uint)options, Block(ConvertIndex, block));
            _RuntimeNative.Check();
        }

        public virtual void EnumerateIndexesUsingBlock(IndexBlock block)
        {
            PX_NSIndexSet_enumerateIndexesUsingBlock_(ref IdUtf8[0], Block(ConvertIndex, block));
            _RuntimeNative.Check();
        }

        public virtual void EnumerateIndexesWithOptions(NSEnumerationOptions options, IndexBlock block)
        {
            PX_NSIndexSet_enumerateIndexesWithOptions_usingBlock_(ref IdUtf8[0], (uint)options, Block(ConvertIndex, block));
            _RuntimeNative.Check();
        }

        public virtual void EnumerateRangesInRange(NSRange range, NSEnumerationOptions options, RangeBlock block)
        {
            PX_NSIndexSet_enumerateRangesInRange_options_usingBlock_(ref IdUtf8[0], _Serializer.Serialize(range), (uint)options, Block(ConvertRange, block));
            _RuntimeNative.Check();
        }

        public virtual void EnumerateRangesUsingBlock(RangeBlock block)
        {
            PX_NSIndexSet_enumerateRangesUsingBlock_(ref IdUtf8[0], Block(ConvertRange, block));
            _RuntimeNative.Check();
        }

        public virtual void EnumerateRangesWithOptions(NSEnumerationOptions options, RangeBlock block)
        {
            PX_NSIndexSet_enumerateRangesWithOptions_usingBlock_(ref IdUtf8[0], (uint)options, Block(ConvertRange, block));
            _RuntimeNative.Check();
        }

        public virtual NSIndexSet IndexesInRange(NSRange range, NSEnumerationOptions options, IndexTest test)
        {
            return _RuntimeNative.Wrap<NSIndexSet>(PX_NSIndexSet_indexesInRange_options_passingTest_(ref IdUtf8[0], _Serializer.Serialize(range), (uint)options, Block(ConvertTest, test)));
        }

        public virtual NSIndexSet IndexesPassingTest(IndexTest test)
        {
            return _RuntimeNative.Wrap<NSIndexSet>(PX_NSIndexSet_indexesPassingTest_(ref IdUtf8[0], Block(ConvertTest, test)));
        }

        public virtual NSIndexSet IndexesWithOptions(NSEnumerationOptions options, IndexTest test)
        {
            return _RuntimeNative.Wrap<NSIndexSet>(PX_NSIndexSet_indexesWithOptions_passingTest_(ref IdUtf8[0], (uint)options, Block(ConvertTest, test)));
        }

        public virtual uint IndexInRange(NSRange range, NSEnumerationOptions options, IndexTest test)
        {
            return _RuntimeNative.UInt(PX_NSIndexSet_indexInRange_options_passingTest_(ref IdUtf8[0], _Serializer.Serialize(range), (uint)options, Block(ConvertTest, test)));
        }

        public virtual uint IndexPassingTest(IndexTest test)
        {
            return _RuntimeNative.UInt(PX_NSIndexSet_indexPassingTest_(ref IdUtf8[0], Block(ConvertTest, test)));
        }

        public virtual uint IndexWithOptions(NSEnumerationOptions options, IndexTest test)
        {
            return _RuntimeNative.UInt(PX_NSIndexSet_indexWithOptions_passingTest_(ref IdUtf8[0], (uint)options, Block(ConvertTest, test)));
        }

        // A null delegate passes the empty text: the native side then runs no block.
        string Block(_CallbackCache.ConverterCallback converter, Delegate block)
        {
            return _CallbackCache.Add(converter, block, this);
        }

        static object ConvertIndex(Delegate handler, Dictionary<string, object> arguments)
        {
            ((IndexBlock)handler)(Convert.ToUInt32(arguments["idx"], CultureInfo.InvariantCulture), Convert.ToBoolean(arguments["stop"], CultureInfo.InvariantCulture));
            return null;
        }

        static object ConvertTest(Delegate handler, Dictionary<string, object> arguments)
        {
            var test = handler as IndexTest;
            bool passed = test(Convert.ToUInt32(arguments["idx"], CultureInfo.InvariantCulture), Convert.ToBoolean(arguments["stop"], CultureInfo.InvariantCulture));
            return _Serializer.Serialize(passed);
        }

        static object ConvertRange(Delegate handler, Dictionary<string, object> arguments)
        {
            var range = (NSRange)_Serializer.Deserialize(arguments["range"]);
            ((RangeBlock)handler)(range, Convert.ToBoolean(arguments["stop"], CultureInfo.InvariantCulture));
            return null;
        }
    }
}
