/*
 * Reads and writes a behaviour's enabled flag as a float for the animation system. One shared
 * binding is registered under the script component's class and custom type; binding a value stores
 * that object in the bound property, and later reads and writes go through it to the target.
 */
#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Mono/MonoBehaviour.h"

namespace
{
MonoBehaviourPropertyBinding* g_Binding = nullptr;

// Null when the target is not a behaviour; reading then gives 0 and writing does nothing.
Behaviour* Target(const BoundProperty& bound) { return DynamicCast<Behaviour>(bound.targetObject); }
} // namespace

float MonoBehaviourPropertyBinding::GetFloatValue(const BoundProperty& bound) const
{
    Behaviour* behaviour = Target(bound);
    return behaviour && behaviour->GetEnabled() ? 1.0f : 0.0f;
}

void MonoBehaviourPropertyBinding::SetFloatValue(const BoundProperty& bound, float value) const
{
    // A curve falling from 1 to 0 keeps the behaviour enabled at 0.002 and disables it at 0.001,
    // as both bounds are exclusive. NaN fails both comparisons and disables it.
    if (Behaviour* behaviour = Target(bound))
        behaviour->SetEnabled(value > 0.001f || value < -0.001f);
}

bool MonoBehaviourPropertyBinding::GenerateBinding(const std::string& attribute, bool isPPtrCurve, GenericBinding& out) const
{
    if (attribute != "m_Enabled" || isPPtrCurve)
        return false;
    out.classID = MonoBehaviour::kClassID;
    out.customType = kCustomType;
    out.attribute = 0;
    out.isPPtrCurve = false;
    return true;
}

int MonoBehaviourPropertyBinding::BindValue(Object* target, const GenericBinding&, BoundProperty& out) const
{
    out.targetObject = target;
    out.kind = kCustomType;
    out.binding = const_cast<MonoBehaviourPropertyBinding*>(this);
    return kMessageValueBool;
}

void RegisterMonoBehaviourPropertyBinding()
{
    // A repeated call keeps the registered binding instead of leaking it.
    if (g_Binding)
        return;
    g_Binding = QUARN_NEW(MonoBehaviourPropertyBinding, kMemAnimation)();
    GetAnimationBindingRegistry().RegisterBinding(MonoBehaviour::kClassID, MonoBehaviourPropertyBinding::kCustomType, g_Binding);
}

void UnregisterMonoBehaviourPropertyBinding()
{
    if (!g_Binding)
        return;
    // The registry must not keep answering with a freed binding.
    GetAnimationBindingRegistry().RegisterBinding(MonoBehaviour::kClassID, MonoBehaviourPropertyBinding::kCustomType, nullptr);
    QUARN_DELETE(g_Binding, kMemAnimation);
    g_Binding = nullptr;
}
