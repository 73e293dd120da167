/*
 * Runs the start-up steps in the one order their dependencies allow.
 */
#include "Runtime/BaseClasses/ObjectModelStartup.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Threads/ThreadHelpers.h"
#include "Runtime/Utilities/StaticInitCallbacks.h"

void StartObjectModel(const std::function<void()>& registerClasses)
{
    InitializeMainThreadID();
    RunStaticInitCallbacks();
    if (registerClasses)
        registerClasses();
    InitializeAllClasses();
    // Discards earlier handler registrations, so it must precede the class callbacks that make
    // them.
    CreateMessageHandler();
    CallInitializeClassCallbacks();
    CallPostInitializeClassCallbacks();
    // Goes last because it consumes the handlers registered so far.
    GetMessageHandler().Initialize();
}
