// The three resource-image slots a serialized file may have beside it, and the record of
// data that stays in a streamed image.
#pragma once

#include <cstdint>
#include <string>

class ResourceImage;

enum ResourceImageSlot : int
{
    kResourceImageGPU = 0,      // "resG", loaded
    kResourceImageResident = 1, // "res", loaded
    kResourceImageStreamed = 2, // "resS", streamed: only its path is kept
};
constexpr int kResourceImageSlotCount = 3;

struct StreamedResource
{
    uint32_t offset = 0;
    uint32_t size = 0;
    std::string path;
};
