// The PVRTC decoder without its 2x2 block-window cache (every pixel unpacks its four blocks),
// kept to measure what the cache saves.
#pragma once

#include <cstdint>

bool DecompressPVRTCWithoutWindowCache(int format, int width, int height, const uint8_t* src, int srcSize, uint8_t* dest);
