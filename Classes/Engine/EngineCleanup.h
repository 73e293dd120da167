// The engine's object teardown at shut-down: every live object destroyed in a fixed order, so
// that the scene goes before what it uses and the managers go last.
#pragma once

// Destroys every live object:
//   1. game objects with neither hide flag 4 nor the persistent bit, checked (whole hierarchies);
//   2. the remaining game objects without the persistent bit, checked;
//   then, with the object table locked,
//   3. the text layout cache emptied, the temporary render textures released (when the pool
//      exists) and the grab textures cleared;
//   4. every object that is not a game manager and has no hide flag 4, unchecked;
//   5. every remaining object that is not a game manager;
//   6. the managers of global slots 21 down to 1, each made unpersistent first and its slot cleared;
//   7. everything left (slot 0, the player settings, goes here);
//   8. the properties of every remaining material cleared.
// The screenshot-saving thread is waited for before this, when the player stops its screenshot
// services at the start of its clean-up.
void CleanupAllObjects();
