using System.Runtime.InteropServices;

#pragma warning disable 649

namespace QuarnEngine
{
    // One point of a contact, seen from the script that receives the collision: the normal
    // points away from the other collider.
    [StructLayout(LayoutKind.Sequential)]
    public struct ContactPoint
    {
        public Vector3 point;
        public Vector3 normal;
        public Collider thisCollider;
        public Collider otherCollider;
    }

    // What OnCollisionEnter, OnCollisionStay and OnCollisionExit receive. The physics module
    // fills the fields natively, in this order, for the side being told: the other side's
    // rigid body (null when it is static) and collider, its velocity minus the receiver's,
    // and the contact points.
    [StructLayout(LayoutKind.Sequential)]
    public class Collision
    {
        public Vector3 relativeVelocity;
        public Rigidbody rigidbody;
        public Collider collider;
        public ContactPoint[] contacts;
    }
}
