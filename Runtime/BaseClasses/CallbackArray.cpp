/*
 * Keeps hook functions in fixed slots walked front to back, where null marks a free slot that
 * Invoke passes over.
 */
#include "Runtime/BaseClasses/CallbackArray.h"

namespace
{
CallbackArray g_Arrays[kGlobalCallbackArrayCount];
}

// Duplicates are not looked for: a function registered twice takes two slots and runs twice per
// Invoke.
void CallbackArray::Register(Function function)
{
    for (Function& slot : m_Slots)
        if (!slot)
        {
            slot = function;
            return;
        }
}

void CallbackArray::Unregister(Function function)
{
    for (Function& slot : m_Slots)
        if (slot == function)
            slot = nullptr;
}

void CallbackArray::Invoke() const
{
    for (Function slot : m_Slots)
        if (slot)
            slot();
}

void CallbackArray::Clear()
{
    for (Function& slot : m_Slots)
        slot = nullptr;
}

CallbackArray& GlobalCallbackArrays(int index) { return g_Arrays[index]; }

void ClearGlobalCallbackArrays()
{
    for (CallbackArray& a : g_Arrays)
        a.Clear();
}
