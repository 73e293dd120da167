#include "Runtime/Export/Bindings/TextureBindingRules.h"
#include "Runtime/Misc/Tests/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

// An array of another length than the camera frame's colours is refused with the length
// error, which names the array's length and the frame's sides; one that fits says nothing.
TEST(CameraFramePixels, AnArrayOfAnotherLengthIsRefusedWithTheLengthError)
{
    struct Case
    {
        size_t length;
        int width, height;
        const char* error; // null: the array fits
    };
    const Case cases[] = {
        {12, 4, 3, nullptr},
        {11, 4, 3, "Input color array length needs to match width * height, but 11 != 4 * 3"},
        {13, 4, 3, "Input color array length needs to match width * height, but 13 != 4 * 3"},
        {0, 4, 3, "Input color array length needs to match width * height, but 0 != 4 * 3"},
        {0, 0, 0, nullptr},
        {0, -1, 5, nullptr}, // no frame yet: no colours
        {5, -1, 5, "Input color array length needs to match width * height, but 5 != -1 * 5"},
    };
    for (const Case& c : cases)
    {
        LogCapture logged;
        EXPECT_EQ(CameraFrameFitsArray(c.length, c.width, c.height), c.error == nullptr) << c.length;
        if (c.error)
            EXPECT_TRUE(logged.Contains(c.error)) << c.error;
        else
            EXPECT_EQ(logged.Count(), 0u) << c.length;
    }
    // Sides whose product passes the int range are counted in full.
    EXPECT_EQ(CameraFrameColorCount(INT_MAX, 2), size_t(INT_MAX) * 2);
}
