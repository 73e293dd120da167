// Merges vertices with equal positions, as the physics module's collision-mesh extraction
// needs: positions shrink to the distinct ones and triangle indices follow.
#pragma once

#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

// False, changing nothing, when no two positions are equal. `remap` gets every input vertex's
// new index. `attributes` (one per vertex, or empty) shrink along with the positions.
bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& indices, dynamic_array<int32_t>& remap,
                  dynamic_array<Vector3f>& attributes);
bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& indices, dynamic_array<int32_t>& remap);
