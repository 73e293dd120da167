using System.Runtime.InteropServices;

#pragma warning disable 169, 649

namespace QuarnEngine
{
    // What a 3D ray query found: the hit values the physics world writes, then the collider
    // that was hit, always the last field.
    [StructLayout(LayoutKind.Sequential)]
    public struct RaycastHit
    {
        Vector3 m_Point;
        Vector3 m_Normal;
        int m_FaceID;
        float m_Distance;
        Vector2 m_UV;
        Collider m_Collider;

        public Collider collider { get { return m_Collider; } }

        // The collider's rigid body; null once the collider was destroyed.
        public Rigidbody rigidbody { get { return m_Collider != null ? m_Collider.attachedRigidbody : null; } }
    }

    // What a 2D ray query found: the hit values the 2D physics world writes, then the 2D
    // collider that was hit, always the last field.
    [StructLayout(LayoutKind.Sequential)]
    public struct RaycastHit2D
    {
        Vector2 m_Point;
        Vector2 m_Normal;
        float m_Fraction;
        Collider2D m_Collider;

        public Collider2D collider { get { return m_Collider; } }

        // The 2D collider's rigid body; null once the collider was destroyed.
        public Rigidbody2D rigidbody { get { return m_Collider != null ? m_Collider.attachedRigidbody : null; } }
    }
}
