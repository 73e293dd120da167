// The object model as the player starts it (the engine's whole class list), for writing and
// reading the sample bundle.
#pragma once

// Registers the classes, initializes them and creates the message handler. Call once per
// process, before any object is made or read.
void StartBundleObjectModel();
void StopBundleObjectModel();
