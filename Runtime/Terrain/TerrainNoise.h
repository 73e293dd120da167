// Ken Perlin's improved noise over the plane, which sizes and colours detail objects and makes
// terrain trees flutter (detail objects are placed by the engine's own xorshift stream, Rand,
// reseeded for every sample cell). Pure and thread-safe.
#pragma once

#include <cstdint>

// Perlin's improved noise (2002) at (|x|, |y|, 0): about -1 to 1.
float PerlinNoise2D(float x, float y);
