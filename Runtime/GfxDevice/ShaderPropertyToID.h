// A script's shader-property name turned into the property id the shaders use.
#pragma once

#include <cstdint>

// The name as the scripting runtime holds it (UTF-16 code units); null or a negative length
// answers -1. The same name always answers the same id.
int ShaderPropertyToID(const uint16_t* chars, int length);
