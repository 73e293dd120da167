#include "Runtime/GfxDevice/Tests/GfxTestHarness.h"

namespace
{
// Every test must leave GL without a pending error: one would point at a wrong GL call.
class GLErrorCheck : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo& info) override
    {
        if (!IsGfxDeviceCreated())
            return;
        const GLenum error = glGetError();
        EXPECT_EQ(error, GLenum(GL_NO_ERROR)) << "GL error left by " << info.test_suite_name() << "." << info.name();
        while (glGetError() != GL_NO_ERROR)
        {
        }
    }
};
} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new gfxtest::DeviceEnvironment());
    ::testing::UnitTest::GetInstance()->listeners().Append(new GLErrorCheck());
    return RUN_ALL_TESTS();
}
