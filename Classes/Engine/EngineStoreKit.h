// The player's store kit (Platform/StoreKit) and the entry points the scripts' store back end
// imports from "__Internal". The kit starts when the back end first asks for it: its catalogue
// comes from the data folder ("StoreKit/catalogue.txt"), its state file lies beside the
// preferences' folder in the data home ("quarn-storekit/state"), and its queue is served on
// every turn of the run loop. Its answers reach the back end's game object as messages to
// scripts. Main thread only.
#pragma once

#include "Runtime/Scripting/InternalCallBoundary.h"

#include <cstddef>

namespace Quarn
{
extern const ScriptingNativeEntryPoint kStoreKitNativeEntryPoints[];
extern const size_t kStoreKitNativeEntryPointCount;
} // namespace Quarn
