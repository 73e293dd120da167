using System;
using System.Runtime.InteropServices;
using Pexla.Core;
using Pexla.iOS.Native.Internals;

namespace Pexla.iOS.Native.Foundation
{
    // Bytes held by the native side (receipts among them).
    public class NSData : NSObject
    {
        const string N = "NSData";

        [DllImport("__Internal")] static extern string PX_NSData_alloc_initWithContentsOfFile_(string className, string path);
        [DllImport("__Internal")] static extern string PX_NSData_alloc_initWithContentsOfFile_options_error_(string className, string path, uint options, string error);
        [DllImport("__Internal")] static extern string PX_NSData_alloc_initWithContentsOfURL_(string className, string url);
        [DllImport("__Internal")] static extern string PX_NSData_alloc_initWithContentsOfURL_options_error_(string className, string url, uint options, string error);
        [DllImport("__Internal")] static extern string PX_NSData_alloc_initWithData_(string className, string data);
        [DllImport("__Internal")] static extern string PX_NSData_rangeOfData_options_range_(ref byte id, string data, uint options, string range);
        [DllImport("__Internal")] static extern string PX_NSData_subdataWithRange_(ref byte id, string range);
        [DllImport("__Internal")] static extern bool PX_NSData_writeToURL_atomically_(ref byte id, string url, bool atomically);
        [DllImport("__Internal")] static extern bool PX_NSData_writeToURL_options_error_(ref byte id, string url, uint options, string error);
        [DllImport("__Internal")] static extern string PX_NSData_fromByteArray(byte[] bytes, int length);
        [DllImport("__Internal")] static extern void PX_NSData_toByteArray(ref byte id, [Out] byte[] bytes, int length);
        [DllImport("__Internal")] static extern string PX_NSData_description(ref byte id);
        [DllImport("__Internal")] static extern bool PX_NSData_isEqualToData_(ref byte id, string other);
        [DllImport("__Internal")] static extern uint PX_NSData_length(ref byte id);
        [DllImport("__Internal")] static extern bool PX_NSData_writeToFile_atomically_(ref byte id, string path, bool atomically);
        [DllImport("__Internal")] static extern bool PX_NSData_writeToFile_options_error_(ref byte id, string path, uint options, string error);

        static NSData() { _RuntimeInit.EnsureStarted(); }

        public NSData(SentinelType key) : base(key) {}
        public NSData(SentinelType key, string id) : base(key) { Register(N, id); }
        public NSData() : base(Sentinel) { CreateNative(N); }

        public NSData(string path) : base(Sentinel)
        {
            Adopt(N, _RuntimeNative.Text(PX_NSData_alloc_initWithContentsOfFile_(N, path)));
        }

        public NSData(string path, NSDataReadingOptions options, NSError error) : base(Sentinel)
        {
            Adopt(N, _RuntimeNative.Text(PX_NSData_alloc_initWithContentsOfFile_options_error_(N, path, (uint)options, _RuntimeNative.IdOf(error))));
        }

        // A file URL is read; http and https go through the engine's request layer (TLS peers
        // verified) and wait for the answer, as the platform's call does.
        public NSData(NSURL url) : base(Sentinel)
        {
            Adopt(N, _RuntimeNative.Text(PX_NSData_alloc_initWithContentsOfURL_(N, _RuntimeNative.IdOf(url))));
        }

        public NSData(NSURL url, NSDataReadingOptions options, NSError error) : base(Sentinel)
        {
            Adopt(N, _RuntimeNative.Text(PX_NSData_alloc_initWithContentsOfURL_options_error_(N, _RuntimeNative.IdOf(url), (uint)options, _RuntimeNative.IdOf(error))));
        }

        public NSData(NSData data) : base(Sentinel)
        {
            Adopt(N, _RuntimeNative.Text(PX_NSData_alloc_initWithData_(N, _RuntimeNative.IdOf(data))));
        }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        public static NSData FromByteArray(byte[] bytes)
        {
            if (bytes == null)
                return null;
            if (bytes.Length == 0)
                return new NSData();
            string id = _RuntimeNative.Text(PX_NSData_fromByteArray(bytes, bytes.Length));
            if (string.IsNullOrEmpty(id))
                throw new PexlaException("The native side could not hold " + bytes.Length + " bytes");
            return new NSData(Sentinel, id);
        }

        public byte[] ToByteArray()
        {
            uint n = Length;
            var bytes = new byte[n];
            if (n > 0)
            {
                PX_NSData_toByteArray(ref IdUtf8[0], bytes, (int)n);
                _RuntimeNative.Check();
            }
            return bytes;
        }

        public virtual string Description { get { return _RuntimeNative.Text(PX_NSData_description(ref IdUtf8[0])); } }
        public virtual bool IsEqualToData(NSData other) { return _RuntimeNative.Bool(PX_NSData_isEqualToData_(ref IdUtf8[0], _RuntimeNative.IdOf(other))); }
        public virtual uint Length { get { return _RuntimeNative.UInt(PX_NSData_length(ref IdUtf8[0])); } }

        public virtual NSRange RangeOfData(NSData data, NSDataSearchOptions options, NSRange range)
        {
            return (NSRange)_RuntimeNative.Value(PX_NSData_rangeOfData_options_range_(ref IdUtf8[0], _RuntimeNative.IdOf(data), (uint)options, _Serializer.Serialize(range)));
        }

        public virtual NSData SubdataWithRange(NSRange range)
        {
            return _RuntimeNative.Wrap<NSData>(PX_NSData_subdataWithRange_(ref IdUtf8[0], _Serializer.Serialize(range)));
        }

        public virtual bool WriteToFile(string path, bool atomically)
        {
            return _RuntimeNative.Bool(PX_NSData_writeToFile_atomically_(ref IdUtf8[0], path, atomically));
        }

        public virtual bool WriteToFile(string path, NSDataWritingOptions options, NSError error)
        {
            return _RuntimeNative.Bool(PX_NSData_writeToFile_options_error_(ref IdUtf8[0], path, (uint)options, _RuntimeNative.IdOf(error)));
        }

        public virtual bool WriteToURL(NSURL url, bool atomically)
        {
            return _RuntimeNative.Bool(PX_NSData_writeToURL_atomically_(ref IdUtf8[0], _RuntimeNative.IdOf(url), atomically));
        }

        public virtual bool WriteToURL(NSURL url, NSDataWritingOptions options, NSError error)
        {
            return _RuntimeNative.Bool(PX_NSData_writeToURL_options_error_(ref IdUtf8[0], _RuntimeNative.IdOf(url), (uint)options, _RuntimeNative.IdOf(error)));
        }
    }

    [Flags]
    public enum NSDataReadingOptions : uint
    {
        NSDataReadingMappedIfSafe = 1 << 0,
        NSDataReadingUncached = 1 << 1,
        NSDataReadingMappedAlways = 1 << 3
    }

    [Flags]
    public enum NSDataWritingOptions : uint
    {
        NSDataWritingAtomic = 1 << 0,
        NSDataWritingWithoutOverwriting = 1 << 1,
        NSDataWritingFileProtectionNone = 0x10000000,
        NSDataWritingFileProtectionComplete = 0x20000000,
        NSDataWritingFileProtectionCompleteUnlessOpen = 0x30000000,
        NSDataWritingFileProtectionCompleteUntilFirstUserAuthentication = 0x40000000,
        NSDataWritingFileProtectionMask = 0xf0000000
    }

    [Flags]
    public enum NSDataSearchOptions : uint
    {
        NSDataSearchBackwards = 1 << 0,
        NSDataSearchAnchored = 1 << 1
    }
}
