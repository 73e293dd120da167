// What the generated registration tables build on: the entry records and the boundary
// every internal call passes through.
//
// Each internal call is registered with a generated wrapper that calls the body inside a
// try block. A body leaves early by raising (ScriptingUtility.h): the managed exception is
// already pending, the wrapper returns a zero value and the runtime throws the exception
// in the managed caller. Any other C++ exception that escapes a body becomes a pending
// System.ExecutionEngineException, so no C++ exception ever reaches managed frames.
#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstddef>
#include <cstdint>

struct ScriptingInternalCallEntry
{
    const char* name;      // "Namespace.Class::Method"
    const char* className; // "Namespace.Class"
    const void* function;  // the boundary wrapper of the body
    // Marked [RawInternalCall]: registered so that the runtime enters it without switching the
    // thread's GC mode (the body never blocks, waits or takes a lock).
    bool raw = false;
};

struct ScriptingNativeEntryPoint
{
    const char* name;     // the name scripts import from "__Internal"
    const void* function; // the C function, exported from the executable
};

// Called from the wrappers' catch blocks: settles the exception in flight.
void ScriptingInternalCallFailed() noexcept;
