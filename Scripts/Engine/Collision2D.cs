using System.Runtime.InteropServices;

#pragma warning disable 169, 649

namespace QuarnEngine
{
    // One contact point of a 2D collision, seen from the receiver: where, the normal pointing
    // from the other party towards the receiver, the other party's collider, then the
    // receiver's own collider.
    [StructLayout(LayoutKind.Sequential)]
    public struct ContactPoint2D
    {
        Vector2 m_Point;
        Vector2 m_Normal;
        Collider2D m_Collider;
        Collider2D m_OtherCollider;
    }

    // What OnCollisionEnter2D, OnCollisionStay2D and OnCollisionExit2D receive. The 2D physics
    // module fills the fields natively, in this order: the other party's rigid body (null when
    // it has none) and collider, the contact points, and the receiver's velocity relative to
    // the other party.
    [StructLayout(LayoutKind.Sequential)]
    public class Collision2D
    {
        Rigidbody2D m_Rigidbody;
        Collider2D m_Collider;
        ContactPoint2D[] m_Contacts;
        Vector2 m_RelativeVelocity;
    }
}
