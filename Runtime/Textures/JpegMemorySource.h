// A libjpeg source manager that serves a whole encoded image from memory. When the data runs
// out it reports the premature-end warning and hands libjpeg an end-of-image marker, so
// truncated data decodes up to the cut instead of failing.
#pragma once

#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

// Installs (or re-points) the memory source of the decompressor.
void SetupJpegMemorySource(j_decompress_ptr cinfo, const unsigned char* data, size_t size);
