// Internal calls of the 3D and 2D ray queries. This build has no physics world: every query
// answers as an empty world does, with no hit and the hit record left as it was.
#include "Registration/QuarnEngineRegistration.h"

extern "C" ScriptingBool QuarnEngine_Physics_INTERNAL_CALL_Internal_Raycast(Vector3f*, Vector3f*, void*, float, int32_t) { return false; }

extern "C" int32_t QuarnEngine_Physics2D_INTERNAL_CALL_GetRayIntersectionNonAlloc(Ray*, ScriptingArrayPtr, float, int32_t) { return 0; }
