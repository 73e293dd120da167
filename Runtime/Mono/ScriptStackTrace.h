// The stack trace of a script message, built by the engine from one walk of the managed stack.
//
// A message logged through Debug carries the script's stack as StackTraceUtility writes it
// (one line per frame: "Ns.Class:Method(ParamType, ...)" and " (at FILE:LINE)"). Asking the
// runtime for a StackTrace costs several microseconds a frame, which a script that logs in
// a loop pays at every entry; this walk costs a fraction of it. Each method's text is
// written once by StackTraceUtility itself and kept, so both paths give the same lines.
// Loaded assemblies stay for the life of the process, and so do the kept texts.
#pragma once

#include <string>

// The calling thread's script stack, from the internal call that asks for it outwards, as
// StackTraceUtility.ExtractStackTrace gives it when the engine calls it from that internal
// call. False (and `out` unusable) when a frame is of a kind this walk does not know or the
// utility is missing: the caller then asks StackTraceUtility.
bool BuildScriptStackTrace(std::string& out);
