#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"
#include <gtest/gtest.h>
