// The mesh side of dynamic batching: which meshes may be batched. The vertex transform into
// the batch buffer is the device's (BatchTransform.h).
#pragma once

#include "Runtime/GfxDevice/BatchTransform.h"

#include <cstdint>

class Mesh;

enum
{
    kDynamicBatchingMaxVertices = 300,
    kDynamicBatchingMaxVertexChannels = 900,
};
