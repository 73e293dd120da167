// Internal calls of QuarnEngine.Collider and QuarnEngine.Collider2D. This build contains no
// physics world: no wrapper resolves to a collider, so every call raises the null-reference
// exception a destroyed collider raises, and ray hits (whose collider is then never alive)
// answer null for their rigid body.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/Export/Bindings/ScriptBindingUtility.h"

namespace
{
enum ColliderClass : int
{
    kCollider2DClass = 53,
    kColliderClass = 56,
};

// The rigid body of the collider of the class behind the wrapper; a null, dead or
// non-collider wrapper raises.
ScriptingObjectPtr AttachedRigidbodyOrThrow(ScriptingObjectPtr self, int colliderClass)
{
    if (!ScriptingObjectToClassID(self, colliderClass))
        RaiseNullException(self);
    // A collider without a physics world is on no rigid body.
    return nullptr;
}
} // namespace

extern "C" ScriptingObjectPtr QuarnEngine_Collider_get_attachedRigidbody(ScriptingObjectPtr self)
{
    return AttachedRigidbodyOrThrow(self, kColliderClass);
}

extern "C" ScriptingObjectPtr QuarnEngine_Collider2D_get_attachedRigidbody(ScriptingObjectPtr self)
{
    return AttachedRigidbodyOrThrow(self, kCollider2DClass);
}
