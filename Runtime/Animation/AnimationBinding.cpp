#include "Runtime/Animation/AnimationBinding.h"

void AnimationBindingRegistry::RegisterBinding(int classID, int customType, IAnimationBinding* binding)
{
    if (binding)
        m_Bindings[{classID, customType}] = binding;
    else
        m_Bindings.erase({classID, customType});
}

IAnimationBinding* AnimationBindingRegistry::FindBinding(int classID, int customType) const
{
    auto it = m_Bindings.find({classID, customType});
    return it == m_Bindings.end() ? nullptr : it->second;
}

AnimationBindingRegistry& GetAnimationBindingRegistry()
{
    static AnimationBindingRegistry registry;
    return registry;
}
