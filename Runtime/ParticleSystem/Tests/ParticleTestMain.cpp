// The particle tests without a graphics device: one object model per process.
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/ParticleSystem/Tests/ParticleTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class ObjectModelEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { StartObjectModel(particletest::RegisterClasses); }
};
} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ObjectModelEnvironment);
    return RUN_ALL_TESTS();
}
