// A counter of changes to the instance-ID map, for caches of looked-up objects.
#pragma once

#include <cstdint>

// Grows whenever an object enters or leaves the instance-ID map: a cache of looked-up objects
// is still valid while the count is unchanged.
uint32_t GetInstanceIDMapChangeCount();
