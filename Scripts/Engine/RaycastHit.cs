using System.Runtime.InteropServices;

#pragma warning disable 169, 649

namespace QuarnEngine
{
    // What a 3D ray query found: the hit values the physics world writes (40 bytes), then the
    // collider that was hit, always the last field: a reference of 8 bytes at 40 to 47 on this
    // 64-bit runtime, where a 32-bit one has 4 at 40 to 43.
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

    // What a 2D ray query found: the hit values the 2D physics world writes (20 bytes), then
    // the 2D collider that was hit, always the last field: aligned to 8 bytes, at 24 to 31 on
    // this 64-bit runtime, where a 32-bit one has it at 20 to 23.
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
