// Calls that only a managed test run has: the player registers them when it starts its test
// runner. They feed the real input paths from inside a test: events for the GUI's queue (the
// next frame's GUI pass dispatches them) and text and keys for the on-screen keyboard (what
// typing on the device's keyboard does). The test side declares them as internal calls of
// QuarnTests.PlayerHooks.
#pragma once

namespace Quarn
{
void RegisterTestRunnerHooks();

// True while the running test reads the frames' pixels and asked for every frame to be drawn
// (a run that leaves unseen frames undrawn draws them then).
bool TestRunnerDrawsEveryFrame();
} // namespace Quarn
