using System;
using System.Collections.Generic;
using System.Reflection;
using Pexla.Core;
using QuarnEngine;

namespace Pexla.iOS.Native.Internals
{
    // Object id text to live wrapper, held weakly, and the release of the native objects whose
    // wrappers were collected. Finalisers only queue ids; the native side is called in the
    // frame step on the main thread. Every operation holds the monitor of Objects.
    public static class _ObjectCache
    {
        public delegate void RemoveCallback(string id);

        internal static readonly Dictionary<string, WeakReference> Objects = new Dictionary<string, WeakReference>();
        internal static readonly List<string> PendingRelease = new List<string>();
        internal static readonly Type[] WrapSignature = new Type[] { typeof(_IosBaseClass.SentinelType), typeof(string) };

        // Kept for the life of the process: the native side holds the function pointer.
        static RemoveCallback removeCallback;

        public static void Init()
        {
            removeCallback = _RemoveCallback;
            _RuntimeNative.PX_initObjectCache(removeCallback);
        }

        static void _RemoveCallback(string id) {}

        public static void Add(string id, _IosBaseClass wrapper)
        {
            lock (Objects)
            {
                var entry = new WeakReference(wrapper, false);
                Objects[id] = entry;
                wrapper.CacheEntry = entry;
            }
        }

        public static _IosBaseClass Get(string id)
        {
            if (id == null)
                return null;
            lock (Objects)
            {
                WeakReference entry;
                if (!Objects.TryGetValue(id, out entry))
                    return null;
                return entry.Target as _IosBaseClass;
            }
        }

        public static _IosBaseClass GetOrCreate(Type wrapperClass, string id)
        {
            if (string.IsNullOrEmpty(id))
                return null;
            lock (Objects)
            {
                _IosBaseClass live = Get(id);
                if (live != null)
                    return live;
                ConstructorInfo ctor = wrapperClass == null ? null : wrapperClass.GetConstructor(WrapSignature);
                // A wrapper class without the wrap constructor is a fault of the binding layer:
                // it is named here rather than surfacing as a null reference from the lookup.
                if (ctor == null)
                    throw new PexlaException("Class " + (wrapperClass == null ? "null" : wrapperClass.FullName) + " has no public wrap constructor (key, id)");
                try
                {
                    return ctor.Invoke(new object[] { _IosBaseClass.Sentinel, id }) as _IosBaseClass;
                }
                catch (TargetInvocationException e)
                {
                    throw e.InnerException ?? e;
                }
            }
        }

        // Forgets the id and queues it for release.
        public static void Remove(string id)
        {
            if (id == null)
                return;
            lock (Objects)
            {
                PendingRelease.Add(id);
                Objects.Remove(id);
            }
        }

        // The finaliser's form: only the entry this wrapper made is forgotten and queued. An
        // entry that a newer wrapper made for the same id, or no entry at all (a cast wrapper,
        // an id already queued), leaves the native object to its current holder.
        internal static void Remove(string id, _IosBaseClass wrapper)
        {
            if (id == null || wrapper.CacheEntry == null)
                return;
            lock (Objects)
            {
                WeakReference entry;
                if (!Objects.TryGetValue(id, out entry) || !object.ReferenceEquals(entry, wrapper.CacheEntry))
                    return;
                PendingRelease.Add(id);
                Objects.Remove(id);
            }
        }

        // Releases the queued native objects that no live wrapper names again; each id once.
        public static void ReleasePending()
        {
            lock (Objects)
            {
                if (PendingRelease.Count == 0)
                    return;
                var done = new Dictionary<string, bool>();
                foreach (string id in PendingRelease)
                {
                    if (done.ContainsKey(id))
                        continue;
                    done[id] = true;
                    try
                    {
                        if (Get(id) == null)
                        {
                            _RuntimeNative.PX_disposeObject(id);
                            _RuntimeNative.Check();
                        }
                    }
                    catch (Exception e)
                    {
                        Debug.Log("[Pexla] releasing " + id + " failed: " + e.Message);
                    }
                }
                PendingRelease.Clear();
            }
        }

        public static void SetDebug(bool on)
        {
            _RuntimeNative.PX_setDebugOn(on);
            _RuntimeNative.Check();
        }

        // For tests: the number of ids waiting for release.
        public static int PendingCount
        {
            get { lock (Objects) return PendingRelease.Count; }
        }
    }
}
