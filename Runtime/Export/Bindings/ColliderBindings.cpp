// Internal calls of QuarnEngine.Collider and QuarnEngine.Collider2D: each answers the rigid body
// its shapes are attached to (null without one); a null, destroyed or other wrapper raises the
// null-reference exception.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Export/Bindings/ScriptBindingUtility.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

namespace
{
// The rigid body of the collider of the class behind the wrapper; a null, dead or
// non-collider wrapper raises.
ScriptingObjectPtr AttachedRigidbodyOrThrow(ScriptingObjectPtr self, int colliderClass)
{
    auto* collider = static_cast<Collider2D*>(ScriptingObjectToClassID(self, colliderClass));
    if (!collider)
        RaiseNullException(self);
    return GetOrCreateScriptingWrapper(collider->GetRigidbody());
}
} // namespace

extern "C" ScriptingObjectPtr QuarnEngine_Collider_get_attachedRigidbody(ScriptingObjectPtr self)
{
    Collider& collider = ScriptingObjectToOrThrow<Collider>(self);
    return GetOrCreateScriptingWrapper(collider.GetRigidbody());
}

extern "C" ScriptingObjectPtr QuarnEngine_Collider2D_get_attachedRigidbody(ScriptingObjectPtr self)
{
    return AttachedRigidbodyOrThrow(self, Collider2D::kClassID);
}
