// The runtime every scripting test runs in: the engine module as entry 0 and the host's
// fixture assembly as entry 2, loaded from the built bundle.
#pragma once

#include "Runtime/Mono/MonoManager.h"

#include <string>

MonoClass* FixtureClass(const char* name); // a class of namespace QuarnTests.Host
std::string InvokeToString(ScriptingObjectPtr result);
