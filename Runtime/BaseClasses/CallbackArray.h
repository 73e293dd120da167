// Fixed arrays of six function slots through which modules hook into fixed points of
// start-up, level loading and level unloading.
#pragma once

class CallbackArray
{
public:
    using Function = void (*)();
    static constexpr int kSlotCount = 6;

    // The first empty slot; nothing when all six are taken.
    void Register(Function function);
    // Empties every slot holding the function.
    void Unregister(Function function);
    // Calls every non-empty slot in slot order.
    void Invoke() const;
    void Clear();
    Function GetSlot(int i) const { return m_Slots[i]; }

private:
    Function m_Slots[kSlotCount] = {};
};

enum GlobalCallbackIndex : int
{
    kDidLoadLevelCallbacks = 0,      // after "OnLevelWasLoaded" at the end of a level load
    kAnimationBindingsCallbacks = 1, // never invoked
    kDidUnloadLevelCallbacks = 2,    // while a level is unloaded, after its managers are gone
    kValidateGlobalManagersCallbacks = 4,
    kDidInitializeGraphicsCallbacks = 6,
    kGlobalCallbackArrayCount = 8,
};

// The eight global arrays, by index.
CallbackArray& GlobalCallbackArrays(int index);
void ClearGlobalCallbackArrays();
