// The classes the sample bundle holds, registered with the object model the way the player
// starts it: the settings managers, the Mono manager, game objects and transforms.
#pragma once

// Registers the classes, initializes them and creates the message handler. Call once per
// process, before any object is made or read.
void StartBundleObjectModel();
void StopBundleObjectModel();
