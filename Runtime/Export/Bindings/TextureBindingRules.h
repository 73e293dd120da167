// The size rule of the camera texture's pixel read that scripts can observe: an array handed
// in must hold the frame exactly, width x height colours, row by row.
#pragma once

#include <cstddef>

// The colours of a frame of that size (a side below 1 counts as 0).
size_t CameraFrameColorCount(int width, int height);

// Whether an array of that length takes the frame; when it does not, logs "Input color array
// length needs to match width * height, but L != W * H" and the read answers null.
bool CameraFrameFitsArray(size_t arrayLength, int width, int height);
