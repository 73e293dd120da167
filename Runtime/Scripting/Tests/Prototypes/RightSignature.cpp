// Compiles: the body has the signature the managed declaration implies.
#include "Registration/ScriptingHostFixturesRegistration.h"

extern "C" int32_t QuarnTests_Host_NativeCalls_Echo(int32_t value) { return value; }
