using System;
using System.Collections.Generic;
using Pexla.iOS.Native.Internals;
using QuarnEngine;

namespace Pexla.Core
{
    // A managed object that accompanies a wrapper and is found again by a key text (the
    // wrapper's id unless another key is given). Companions are held weakly.
    public class NativeCompanion
    {
        public _IosBaseClass Wrapper;
        string key;

        internal static readonly Dictionary<string, WeakReference> Companions = new Dictionary<string, WeakReference>();

        public NativeCompanion() {}

        public virtual void Attach(_IosBaseClass wrapper, string key)
        {
            Wrapper = wrapper;
            this.key = string.IsNullOrEmpty(key) ? (wrapper == null ? null : wrapper.Id) : key;
        }

        public string Key { get { return key; } }

        public static NativeCompanion Get(string key)
        {
            if (string.IsNullOrEmpty(key))
                return null;
            lock (Companions)
            {
                WeakReference entry;
                return Companions.TryGetValue(key, out entry) ? entry.Target as NativeCompanion : null;
            }
        }

        public static NativeCompanion GetOrCreate(Type companionClass, _IosBaseClass wrapper, string key)
        {
            if (wrapper == null)
                return null;
            if (string.IsNullOrEmpty(key))
                key = wrapper.Id;
            lock (Companions)
            {
                try
                {
                    NativeCompanion live = Get(key);
                    if (live != null)
                        return live;
                    if (companionClass == null || !companionClass.IsSubclassOf(typeof(NativeCompanion)))
                        return null;
                    var made = (NativeCompanion)Activator.CreateInstance(companionClass);
                    made.Attach(wrapper, key);
                    if (string.IsNullOrEmpty(made.Key))
                        return null;
                    Companions[made.Key] = new WeakReference(made, false);
                    return made;
                }
                catch (Exception e)
                {
                    Debug.Log("[Pexla] companion could not be made: " + e);
                    return null;
                }
            }
        }

        public override string ToString() { return "<companion " + key + ">"; }

        ~NativeCompanion()
        {
            if (string.IsNullOrEmpty(key))
                return;
            lock (Companions)
            {
                WeakReference entry;
                // Only this companion's own entry: a newer companion under the key stays.
                if (Companions.TryGetValue(key, out entry) && entry.Target == null)
                    Companions.Remove(key);
            }
        }
    }
}
