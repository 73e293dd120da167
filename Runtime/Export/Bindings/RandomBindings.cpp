// Internal calls of QuarnEngine.Random: the engine's one stream.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/Math/Random.h"

// Seeds and draws from the generator GetScriptingRand returns; a negative seed wraps when cast to
// unsigned, so -1 becomes 4294967295.
extern "C" void QuarnEngine_Random_set_seed(int32_t value) { GetScriptingRand().SetSeed(static_cast<uint32_t>(value)); }

extern "C" float QuarnEngine_Random_get_value() { return GetScriptingRand().GetFloat(); }

extern "C" float QuarnEngine_Random_Range(float min, float max) { return GetScriptingRand().Range(min, max); }

extern "C" int32_t QuarnEngine_Random_RandomRangeInt(int32_t min, int32_t max) { return GetScriptingRand().RandomRangeInt(min, max); }
