// Internal calls of QuarnEngine.Collider and QuarnEngine.Collider2D. A 3D collider answers the
// rigid body its shape is attached to. This build has no 2D physics world: no wrapper resolves
// to a 2D collider, so its call raises the null-reference exception a destroyed collider raises.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Export/Bindings/ScriptBindingUtility.h"
#include "Runtime/Mono/ScriptingWrappers.h"

namespace
{
enum ColliderClass : int
{
    kCollider2DClass = 53,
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
    Collider& collider = ScriptingObjectToOrThrow<Collider>(self);
    return GetOrCreateScriptingWrapper(collider.GetRigidbody());
}

extern "C" ScriptingObjectPtr QuarnEngine_Collider2D_get_attachedRigidbody(ScriptingObjectPtr self)
{
    return AttachedRigidbodyOrThrow(self, kCollider2DClass);
}
