// The player loop's phases that belong to behaviours and delayed calls: the dispatchers of
// Update, FixedUpdate, LateUpdate and the late Update pass, and the delayed-call manager's
// runs by phase mask. A shell's PlayerLoopPhases forwards to these, or derives from
// GameCodePlayerLoopPhases.
#pragma once

#include "Runtime/Misc/PlayerLoop.h"

void RunFixedUpdateBehaviours();
void RunUpdateBehaviours();
void RunLateUpdateBehaviours();
void RunUpdateManager();
// Nothing when there is no delayed-call manager.
void RunDelayedCalls(int mask);
// The frame hooks of the network manager and the master-server client, each when present.
void RunNetworkFrameHooks();

class GameCodePlayerLoopPhases : public PlayerLoopPhases
{
public:
    void UpdateDelayedCalls(int mask) override { RunDelayedCalls(mask); }
    void FixedUpdateBehaviours() override { RunFixedUpdateBehaviours(); }
    void UpdateBehaviours() override { RunUpdateBehaviours(); }
    void LateUpdateBehaviours() override { RunLateUpdateBehaviours(); }
    void UpdateUpdateManager() override { RunUpdateManager(); }
    void NetworkFrameHooks() override { RunNetworkFrameHooks(); }
};
