using System;
using System.Collections;
using System.Runtime.CompilerServices;

namespace QuarnEngine
{
    // The space a move or turn is given in.
    public enum Space
    {
        World = 0,
        Local = 1,
    }

    // The pose accessors are raw internal calls (no GC-mode switch): their bodies read and write
    // the engine's Transform without waiting on anything while the hierarchy is alive.
    //
    // Position, rotation and scale of a game object, its place among its parent and children,
    // and conversions between its local space and world space. Enumerating a transform visits
    // its direct children.
    public class Transform : Component, IEnumerable
    {
        protected Transform() {}

        public Vector3 position
        {
            get { Vector3 tmp; INTERNAL_get_position(out tmp); return tmp; }
            set { INTERNAL_set_position(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall), RawInternalCall]
        extern void INTERNAL_get_position(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall), RawInternalCall]
        extern void INTERNAL_set_position(ref Vector3 value);

        public Vector3 localPosition
        {
            get { Vector3 tmp; INTERNAL_get_localPosition(out tmp); return tmp; }
            set { INTERNAL_set_localPosition(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall), RawInternalCall]
        extern void INTERNAL_get_localPosition(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall), RawInternalCall]
        extern void INTERNAL_set_localPosition(ref Vector3 value);

        public Vector3 localEulerAngles
        {
            get { Vector3 tmp; INTERNAL_get_localEulerAngles(out tmp); return tmp; }
            set { INTERNAL_set_localEulerAngles(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_localEulerAngles(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_localEulerAngles(ref Vector3 value);

        // Setting normalises the quaternion (one shorter than 1e-05 becomes the identity).
        public Quaternion rotation
        {
            get { Quaternion tmp; INTERNAL_get_rotation(out tmp); return tmp; }
            set { INTERNAL_set_rotation(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall), RawInternalCall]
        extern void INTERNAL_get_rotation(out Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall), RawInternalCall]
        extern void INTERNAL_set_rotation(ref Quaternion value);

        public Quaternion localRotation
        {
            get { Quaternion tmp; INTERNAL_get_localRotation(out tmp); return tmp; }
            set { INTERNAL_set_localRotation(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall), RawInternalCall]
        extern void INTERNAL_get_localRotation(out Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall), RawInternalCall]
        extern void INTERNAL_set_localRotation(ref Quaternion value);

        public Vector3 localScale
        {
            get { Vector3 tmp; INTERNAL_get_localScale(out tmp); return tmp; }
            set { INTERNAL_set_localScale(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall), RawInternalCall]
        extern void INTERNAL_get_localScale(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall), RawInternalCall]
        extern void INTERNAL_set_localScale(ref Vector3 value);

        public Vector3 lossyScale
        {
            get { Vector3 tmp; INTERNAL_get_lossyScale(out tmp); return tmp; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_lossyScale(out Vector3 value);

        public Matrix4x4 worldToLocalMatrix
        {
            get { Matrix4x4 tmp; INTERNAL_get_worldToLocalMatrix(out tmp); return tmp; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_worldToLocalMatrix(out Matrix4x4 value);

        public Matrix4x4 localToWorldMatrix
        {
            get { Matrix4x4 tmp; INTERNAL_get_localToWorldMatrix(out tmp); return tmp; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_localToWorldMatrix(out Matrix4x4 value);

        public Vector3 eulerAngles
        {
            get { return rotation.eulerAngles; }
            set { rotation = Quaternion.Euler(value); }
        }

        public Vector3 right
        {
            get { return rotation * Vector3.right; }
            set { rotation = Quaternion.FromToRotation(Vector3.right, value); }
        }

        public Vector3 up
        {
            get { return rotation * Vector3.up; }
            set { rotation = Quaternion.FromToRotation(Vector3.up, value); }
        }

        public Vector3 forward
        {
            get { return rotation * Vector3.forward; }
            set { rotation = Quaternion.LookRotation(value); }
        }

        // --- Moving and turning ------------------------------------------------------------------
        public void Translate(Vector3 translation)
        {
            Translate(translation, Space.Local);
        }

        // World adds the vector as it is; any other space moves along the transform's own axes.
        public void Translate(Vector3 translation, Space relativeTo)
        {
            if (relativeTo == Space.World)
                position = position + translation;
            else
                position = position + TransformDirection(translation);
        }

        public void Translate(float x, float y, float z)
        {
            Translate(new Vector3(x, y, z), Space.Local);
        }

        public void Translate(float x, float y, float z, Space relativeTo)
        {
            Translate(new Vector3(x, y, z), relativeTo);
        }

        // Along the other transform's axes; in world space when it is null or destroyed.
        public void Translate(Vector3 translation, Transform relativeTo)
        {
            if (relativeTo)
                position = position + relativeTo.TransformDirection(translation);
            else
                position = position + translation;
        }

        public void Translate(float x, float y, float z, Transform relativeTo)
        {
            Translate(new Vector3(x, y, z), relativeTo);
        }

        public void Rotate(Vector3 eulerAngles)
        {
            Rotate(eulerAngles, Space.Local);
        }

        // Local multiplies the local rotation on the right; any other space turns about the
        // world axes, with the rotation read afresh for each of its three uses.
        public void Rotate(Vector3 eulerAngles, Space relativeTo)
        {
            Quaternion eulerRot = Quaternion.Euler(eulerAngles.x, eulerAngles.y, eulerAngles.z);
            if (relativeTo == Space.Local)
                localRotation = localRotation * eulerRot;
            else
                rotation = rotation * (Quaternion.Inverse(rotation) * eulerRot * rotation);
        }

        public void Rotate(float xAngle, float yAngle, float zAngle)
        {
            Rotate(new Vector3(xAngle, yAngle, zAngle), Space.Local);
        }

        public void Rotate(float xAngle, float yAngle, float zAngle, Space relativeTo)
        {
            Rotate(new Vector3(xAngle, yAngle, zAngle), relativeTo);
        }

        public void Rotate(Vector3 axis, float angle)
        {
            Rotate(axis, angle, Space.Local);
        }

        // The angle is in degrees.
        public void Rotate(Vector3 axis, float angle, Space relativeTo)
        {
            if (relativeTo == Space.Local)
                RotateAroundInternal(TransformDirection(axis), angle * 0.017453292f);
            else
                RotateAroundInternal(axis, angle * 0.017453292f);
        }

        // Orbits the point about the world axis by the angle in degrees; the transform's own
        // orientation turns by the same angle.
        public void RotateAround(Vector3 point, Vector3 axis, float angle)
        {
            Vector3 worldPos = position;
            Quaternion q = Quaternion.AngleAxis(angle, axis);
            Vector3 dif = worldPos - point;
            dif = q * dif;
            worldPos = point + dif;
            position = worldPos;
            RotateAroundInternal(axis, angle * 0.017453292f);
        }

        public void LookAt(Transform target)
        {
            LookAt(target, Vector3.up);
        }

        // Nothing when the target is null or destroyed.
        public void LookAt(Transform target, Vector3 worldUp)
        {
            if (target)
                LookAt(target.position, worldUp);
        }

        // Null detaches; the world pose is kept.
        public extern Transform parent
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern Transform root { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern int childCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int GetChildCount();

        // Raises "Transform child out of bounds" unless 0 <= index < childCount.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Transform GetChild(int index);

        // Every direct child loses its parent and keeps its world pose.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void DetachChildren();

        // The descendant at a "child/grandchild" path of names, or null.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Transform Find(string name);

        public Transform FindTransform(string name)
        {
            return Find(name);
        }

        // True when parent is this transform or one of its ancestors.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool IsChildOf(Transform parent);

        public extern bool hasChanged
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        internal void RotateAroundInternal(Vector3 axis, float angle)
        {
            INTERNAL_CALL_RotateAroundInternal(this, ref axis, angle);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_RotateAroundInternal(Transform self, ref Vector3 axis, float angle);

        // The angle is in radians.
        public void RotateAround(Vector3 axis, float angle)
        {
            INTERNAL_CALL_RotateAround(this, ref axis, angle);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_RotateAround(Transform self, ref Vector3 axis, float angle);

        // The angle is in radians.
        public void RotateAroundLocal(Vector3 axis, float angle)
        {
            INTERNAL_CALL_RotateAroundLocal(this, ref axis, angle);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_RotateAroundLocal(Transform self, ref Vector3 axis, float angle);

        public void LookAt(Vector3 worldPosition, Vector3 worldUp)
        {
            INTERNAL_CALL_LookAt(this, ref worldPosition, ref worldUp);
        }

        public void LookAt(Vector3 worldPosition)
        {
            Vector3 worldUp = Vector3.up;
            INTERNAL_CALL_LookAt(this, ref worldPosition, ref worldUp);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_LookAt(Transform self, ref Vector3 worldPosition, ref Vector3 worldUp);

        public Vector3 TransformDirection(Vector3 direction)
        {
            Vector3 result;
            INTERNAL_CALL_TransformDirection(this, ref direction, out result);
            return result;
        }

        public Vector3 TransformDirection(float x, float y, float z)
        {
            return TransformDirection(new Vector3(x, y, z));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_TransformDirection(Transform self, ref Vector3 direction, out Vector3 value);

        public Vector3 InverseTransformDirection(Vector3 direction)
        {
            Vector3 result;
            INTERNAL_CALL_InverseTransformDirection(this, ref direction, out result);
            return result;
        }

        public Vector3 InverseTransformDirection(float x, float y, float z)
        {
            return InverseTransformDirection(new Vector3(x, y, z));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_InverseTransformDirection(Transform self, ref Vector3 direction, out Vector3 value);

        public Vector3 TransformPoint(Vector3 position)
        {
            Vector3 result;
            INTERNAL_CALL_TransformPoint(this, ref position, out result);
            return result;
        }

        public Vector3 TransformPoint(float x, float y, float z)
        {
            return TransformPoint(new Vector3(x, y, z));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_TransformPoint(Transform self, ref Vector3 position, out Vector3 value);

        public Vector3 InverseTransformPoint(Vector3 position)
        {
            Vector3 result;
            INTERNAL_CALL_InverseTransformPoint(this, ref position, out result);
            return result;
        }

        public Vector3 InverseTransformPoint(float x, float y, float z)
        {
            return InverseTransformPoint(new Vector3(x, y, z));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_InverseTransformPoint(Transform self, ref Vector3 position, out Vector3 value);

        public IEnumerator GetEnumerator()
        {
            return new ChildEnumerator(this);
        }

        // Re-reads the child count at every step, so a child added at a later index during the
        // walk is visited.
        sealed class ChildEnumerator : IEnumerator
        {
            Transform outer;
            int currentIndex = -1;

            internal ChildEnumerator(Transform outer)
            {
                this.outer = outer;
            }

            public object Current
            {
                get { return outer.GetChild(currentIndex); }
            }

            public bool MoveNext()
            {
                int childCount = outer.childCount;
                return ++currentIndex < childCount;
            }

            public void Reset()
            {
                currentIndex = -1;
            }
        }
    }
}
