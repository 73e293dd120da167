using System.Runtime.InteropServices;

#pragma warning disable 649

namespace QuarnEngine
{
    // A walking character's upright capsule: moved by displacements, it slides along, steps
    // over and stops at other colliders.
    public sealed class CharacterController : Collider {}

    // What OnControllerColliderHit receives for each collider a character controller met during
    // a move. The physics module fills the fields natively, in this order.
    [StructLayout(LayoutKind.Sequential)]
    public class ControllerColliderHit
    {
        CharacterController m_Controller;
        Collider m_Collider;
        Vector3 m_Point;
        Vector3 m_Normal;
        Vector3 m_MoveDirection;
        float m_MoveLength;
        int m_Push;

        public CharacterController controller { get { return m_Controller; } }
        public Collider collider { get { return m_Collider; } }
        public Vector3 point { get { return m_Point; } }
        public Vector3 normal { get { return m_Normal; } }
        public Vector3 moveDirection { get { return m_MoveDirection; } }
        public float moveLength { get { return m_MoveLength; } }
    }
}
