// Must not compile: Echo takes an int on the managed side, not a string.
#include "Registration/ScriptingHostFixturesRegistration.h"

extern "C" int32_t QuarnTests_Host_NativeCalls_Echo(ScriptingStringPtr value) { return value ? 1 : 0; }
