using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

#pragma warning disable 169, 414, 649

namespace QuarnEngine
{
    // The managed twin of an engine object. The engine reads and writes the first two
    // instance fields directly: the engine object's instance id and its cached native
    // pointer (null until the wrapper is connected, and again once the object is gone).
    // A wrapper never owns its engine object.
    [StructLayout(LayoutKind.Sequential)]
    public class Object
    {
        int instanceID;
        IntPtr cachedPtr;

        public Object() {}

        public int GetInstanceID() { return instanceID; }

        public override int GetHashCode() { return instanceID; }

        // A value that is not an engine-object wrapper counts as null: such an Equals answers
        // whether this object is dead.
        public override bool Equals(object other)
        {
            return CompareBaseObjects(this, other as Object);
        }

        static bool CompareBaseObjects(Object lhs, Object rhs)
        {
            // Answered here without the native call wherever the answer is already known: two
            // null references are equal, and a wrapper whose cached pointer is set is alive
            // (the engine clears the pointer when its object goes), so it differs from a null
            // reference and equals another live wrapper exactly when their ids are equal.
            // Only a wrapper without its pointer needs the engine to look its id up.
            // The pointers are tested with ==, which the JIT inlines: the runtime's != of two
            // pointers is a call (its body is just over the JIT's inlining limit).
            bool lhsNull = (object)lhs == null, rhsNull = (object)rhs == null;
            if (lhsNull)
            {
                if (rhsNull)
                    return true;
                if (!(rhs.cachedPtr == IntPtr.Zero))
                    return false;
            }
            else if (rhsNull)
            {
                if (!(lhs.cachedPtr == IntPtr.Zero))
                    return false;
            }
            else if (!(lhs.cachedPtr == IntPtr.Zero) && !(rhs.cachedPtr == IntPtr.Zero))
                return lhs.instanceID == rhs.instanceID;
            return CompareBaseObjectsInternal(lhs, rhs);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool CompareBaseObjectsInternal(Object lhs, Object rhs);

        public static bool operator ==(Object x, Object y) { return CompareBaseObjects(x, y); }
        public static bool operator !=(Object x, Object y) { return !CompareBaseObjects(x, y); }

        // True while the engine object lives.
        public static implicit operator bool(Object exists)
        {
            return !CompareBaseObjects(exists, null);
        }

        public static Object Instantiate(Object original, Vector3 position, Quaternion rotation)
        {
            if ((object)original == null)
                throw new ArgumentException("The thing you want to instantiate is null.");
            return Internal_InstantiateSingle(original, position, rotation);
        }

        static Object Internal_InstantiateSingle(Object data, Vector3 pos, Quaternion rot)
        {
            return INTERNAL_CALL_Internal_InstantiateSingle(data, ref pos, ref rot);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Object INTERNAL_CALL_Internal_InstantiateSingle(Object data, ref Vector3 pos, ref Quaternion rot);

        // Destroys the object after `t` seconds; with no delay its behaviours are switched off
        // at once and the object goes at the next delayed-call pass of the frame.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Destroy(Object obj, float t);

        public static void Destroy(Object obj) { Destroy(obj, 0.0f); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DestroyObject(Object obj, float t);

        public static void DestroyObject(Object obj) { DestroyObject(obj, 0.0f); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object[] FindObjectsOfType(Type type);

        public static T[] FindObjectsOfType<T>() where T : Object
        {
            return Resources.ConvertObjects<T>(FindObjectsOfType(typeof(T)));
        }

        public static Object FindObjectOfType(Type type)
        {
            Object[] objects = FindObjectsOfType(type);
            return objects != null && objects.Length > 0 ? objects[0] : null;
        }

        public static T FindObjectOfType<T>() where T : Object
        {
            return (T)FindObjectOfType(typeof(T));
        }

        public extern string name
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DontDestroyOnLoad(Object target);

        // "name (QuarnEngine.Class)", or "null" once the engine object is gone.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public override extern string ToString();
    }

}
