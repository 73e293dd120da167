// The record the engine holds for every managed method it calls.
#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

#include <atomic>

// How a method can be called through its fast code (an unmanaged thunk of the runtime,
// which skips the general reflection-style invoke). Decided on the first invocation, on
// the invoking (attached) thread, never while records are produced: records are also
// made on the loading thread, which must not compile code. The fast code is not the
// ahead-of-time image's entry (mono_aot_get_method): this runtime is never fully ahead of
// time (the JIT compiles what the images lack), and the thunk serves both kinds of code.
enum ScriptingFastCallKind : uint8_t
{
    kFastCallUnresolved = 0, // not decided yet
    kFastCallNone,           // always through mono_runtime_invoke
    kFastCallVoid,           // instance, no parameters, returns nothing
    kFastCallObject,         // instance, no parameters, returns a reference
    kFastCallBool,           // instance, no parameters, returns bool: only InvokeReturnsTrue uses it
};

struct ScriptingMethod
{
    MonoMethod* monoMethod = nullptr;
    // The unmanaged thunk (`mono_method_get_unmanaged_thunk`) or null; valid once
    // fastKind is resolved to one of the kFastCall{Void,Object,Bool} kinds.
    std::atomic<void*> fastCode{nullptr};
    std::atomic<uint8_t> fastKind{kFastCallUnresolved};
    bool isInstance = false; // the signature has an implicit `this`

    explicit ScriptingMethod(MonoMethod* method);
};
