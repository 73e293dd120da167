// Runs in its own program: the counter must not have moved before the first test.
#include "Runtime/BaseClasses/Tests/ObjectTestEnvironment.h"

#include <gtest/gtest.h>

TEST(RuntimeInstanceIDCounter, StartsAtMinusTwelveAndMovesOnceToMinusTenThousand)
{
    std::vector<Object*> made;
    auto make = [&] {
        made.push_back(Object::CreateByClassID(TestClasses::MeshFilter::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        return made.back()->GetInstanceID();
    };
    EXPECT_EQ(make(), -12);
    EXPECT_EQ(make(), -14);
    InitializeRuntimeInstanceIDCounter();
    EXPECT_EQ(make(), -10002);
    InitializeRuntimeInstanceIDCounter(); // already below: unchanged
    EXPECT_EQ(make(), -10004);
    for (Object* o : made)
        DestroySingleObject(o);
}
