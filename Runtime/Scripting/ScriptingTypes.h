// The scripting layer's names for the runtime's values. Engine code speaks of scripting
// objects, classes and methods; on this runtime they are Mono's own pointers, so
// converting between the two names changes nothing.
#pragma once

#include "Runtime/Mono/MonoIncludes.h"

#include <cstdint>

struct ScriptingMethod;

using ScriptingObjectPtr = MonoObject*;
using ScriptingStringPtr = MonoString*;
using ScriptingArrayPtr = MonoArray*;
using ScriptingClassPtr = MonoClass*;
using ScriptingTypePtr = MonoClass*; // the type registry's unit; for Mono the class itself
using ScriptingImagePtr = MonoImage*;
using ScriptingSystemTypeObjectPtr = MonoReflectionType*;
using ScriptingExceptionPtr = MonoException*;
using ScriptingMethodPtr = ScriptingMethod*;
using ScriptingBool = MonoBoolean; // one byte, as the runtime passes managed bool
using ScriptingChar = mono_unichar2;

#define SCRIPTING_NULL nullptr
