using System.Runtime.CompilerServices;

namespace QuarnEngine
{
    // Component and asset classes that the shortcuts of Component and GameObject name and
    // whose members are not built yet: each moves to its own file when its class is built.
    // The engine answers null for every shortcut to a class it does not contain.
    public sealed class GUITexture : GUIElement {}
    public class ParticleEmitter : Component {}
    public sealed class Rigidbody : Component {}
    public sealed class Rigidbody2D : Component {}
    public sealed class Light : Behaviour {}
    public class ConstantForce : Behaviour {}
    public sealed class NetworkView : Behaviour {}
    public class Collider : Component
    {
        // The rigid body the collider is attached to, or null.
        public extern Rigidbody attachedRigidbody { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }

    public class Collider2D : Behaviour
    {
        // The 2D rigid body the collider is attached to, or null.
        public extern Rigidbody2D attachedRigidbody { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
    public class Joint : Component {}
    public sealed class HingeJoint : Joint {}
}
