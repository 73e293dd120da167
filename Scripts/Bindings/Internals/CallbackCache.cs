using System;
using System.Collections.Generic;
using Pexla.Core;
using Pexla.Utils;
using QuarnEngine;

namespace Pexla.iOS.Native.Internals
{
    // Managed handlers registered under callback id texts, and the native side's four ways
    // into managed code. Nothing thrown here may leave towards the native caller: every entry
    // catches, logs and answers null. Guarded by the monitor of Callbacks, so that a native
    // callback from another thread cannot race the main thread's registrations.
    public static class _CallbackCache
    {
        public delegate void DebugCallback(string text);
        public delegate string CallbackCallback(string callbackId, string arguments);
        public delegate void RemoveCallbackCallback(string callbackId);
        public delegate void ExceptionCallback(string reason);
        public delegate object ConverterCallback(Delegate handler, Dictionary<string, object> arguments);

        public sealed class CallbackEntry
        {
            public string Id = "";
            public ConverterCallback Converter;
            public object Handler;
            public string Owner;
        }

        internal static readonly Dictionary<string, CallbackEntry> Callbacks = new Dictionary<string, CallbackEntry>();
        // Owners by their object id, so that recording an owner does not keep its wrapper alive.
        internal static readonly Dictionary<string, List<string>> OwnerCallbacks = new Dictionary<string, List<string>>();

        internal const string ExceptionPrefix = "[Pexla] native exception: ";

        // Kept for the life of the process: the native side holds their function pointers.
        static DebugCallback debugCallback;
        static CallbackCallback callbackCallback;
        static RemoveCallbackCallback removeCallback;
        static ExceptionCallback exceptionCallback;

        [ThreadStatic] static string pendingException;

        public static void Init()
        {
            debugCallback = _DebugLog;
            callbackCallback = _Callback;
            removeCallback = _Remove;
            exceptionCallback = _ThrowException;
            _RuntimeNative.PX_initCallbackCache(debugCallback, callbackCallback, removeCallback, exceptionCallback);
        }

        public static string Add(ConverterCallback converter, object handler, object owner)
        {
            if (handler == null)
                return "";
            var entry = new CallbackEntry();
            entry.Id = UUID.Generate();
            entry.Converter = converter;
            entry.Handler = handler;
            var ownerWrapper = owner as _IosBaseClass;
            lock (Callbacks)
            {
                Callbacks[entry.Id] = entry;
                if (ownerWrapper != null && !string.IsNullOrEmpty(ownerWrapper.Id))
                {
                    entry.Owner = ownerWrapper.Id;
                    List<string> ids;
                    if (!OwnerCallbacks.TryGetValue(entry.Owner, out ids))
                        OwnerCallbacks[entry.Owner] = ids = new List<string>();
                    ids.Add(entry.Id);
                }
            }
            return entry.Id;
        }

        public static CallbackEntry Get(string callbackId)
        {
            if (callbackId == null)
                return null;
            lock (Callbacks)
            {
                CallbackEntry entry;
                return Callbacks.TryGetValue(callbackId, out entry) ? entry : null;
            }
        }

        public static void RemoveOwner(object owner)
        {
            var wrapper = owner as _IosBaseClass;
            if (wrapper == null || wrapper.Id == null)
                return;
            lock (Callbacks)
            {
                List<string> ids;
                if (!OwnerCallbacks.TryGetValue(wrapper.Id, out ids))
                    return;
                foreach (string id in ids)
                    Callbacks.Remove(id);
                OwnerCallbacks.Remove(wrapper.Id);
            }
        }

        // The number of registered handlers, for tests.
        public static int Count
        {
            get { lock (Callbacks) return Callbacks.Count; }
        }

        static string _Callback(string callbackId, string arguments)
        {
            try
            {
                CallbackEntry entry = Get(callbackId);
                if (entry == null)
                {
                    Debug.Log("[Pexla] no callback registered under " + callbackId);
                    return null;
                }
                object handler = entry.Handler;
                WeakReference weak = handler as WeakReference;
                if (weak != null)
                    handler = weak.Target;
                Delegate d = handler as Delegate;
                if (d == null)
                {
                    string where = entry.Converter == null ? "?" : entry.Converter.Method.DeclaringType.FullName + "." + entry.Converter.Method.Name;
                    Debug.Log("[Pexla] the handler of callback " + callbackId + " is gone; converter " + where);
                    return null;
                }
                var args = Json.Deserialize(arguments) as Dictionary<string, object>;
                object result = entry.Converter(d, args);
                return result as string;
            }
            catch (Exception e)
            {
                Debug.Log("[Pexla] callback " + callbackId + " failed: " + e.GetType().Name + ": " + e.Message + "\n" + e.StackTrace);
                return null;
            }
        }

        // The managed side drops a callback itself (an observer removed by script code).
        public static void RemoveCallback(string callbackId)
        {
            _Remove(callbackId);
        }

        static void _Remove(string callbackId)
        {
            try
            {
                if (callbackId == null)
                    return;
                lock (Callbacks)
                {
                    CallbackEntry entry;
                    if (!Callbacks.TryGetValue(callbackId, out entry))
                        return;
                    Callbacks.Remove(callbackId);
                    List<string> ids;
                    if (entry.Owner != null && OwnerCallbacks.TryGetValue(entry.Owner, out ids))
                    {
                        ids.Remove(callbackId);
                        if (ids.Count == 0)
                            OwnerCallbacks.Remove(entry.Owner);
                    }
                }
            }
            catch (Exception e)
            {
                Debug.Log("[Pexla] removing callback " + callbackId + " failed: " + e.Message);
            }
        }

        static void _DebugLog(string text)
        {
            try
            {
                Debug.Log(text);
            }
            catch (Exception) {}
        }

        // Native frames must never be unwound: the reason is logged and kept, the entry point
        // returns its failure value, and _RuntimeNative.Check raises it in the managed caller.
        static void _ThrowException(string reason)
        {
            try
            {
                Debug.Log(ExceptionPrefix + reason);
                pendingException = reason ?? "";
            }
            catch (Exception) {}
        }

        internal static string TakePendingException()
        {
            string reason = pendingException;
            pendingException = null;
            return reason;
        }
    }
}
