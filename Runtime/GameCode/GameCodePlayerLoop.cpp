/*
 * Forwards player loop phases to the global managers that do the work; the behaviour and update
 * managers must exist, while the delayed-call and network ones are skipped when null.
 */
#include "Runtime/GameCode/GameCodePlayerLoop.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GameCode/CallDelayed.h"

void RunFixedUpdateBehaviours() { GetFixedBehaviourManager().Update(); }
void RunUpdateBehaviours() { GetBehaviourManager().Update(); }
void RunLateUpdateBehaviours() { GetLateBehaviourManager().Update(); }
void RunUpdateManager() { GetUpdateManager().Update(); }

void RunDelayedCalls(int mask)
{
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        manager->Update(mask);
}

void RunNetworkFrameHooks()
{
    // The network manager's hook runs before the other.
    for (int slot : {kNetworkManager, kMasterServerInterface})
        if (Object* manager = GetGlobalManagerPointer(slot))
            static_cast<GameManager*>(manager)->OnFrameHook();
}
