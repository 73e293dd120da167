// The scripts' 2D physics calls through the whole player: the concrete 2D colliders are
// registered on top of the class list (the module's registration step), then the managed tests
// of Physics2DTests.dll run in-process.
#include "Classes/Tests/ManagedTestRun.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Physics2D/Physics2DModule.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(ScriptPhysics2D, RayIntersectionAttachedRigidbodyAndCollisionMessagesFromScripts)
{
    const char* data = std::getenv("QUARN_DATA");
    ASSERT_NE(data, nullptr);
    AddExtraClassRegistration(&RegisterPhysics2DClassCallbacks);
    const Quarn::Testing::ManagedTestRun run = Quarn::Testing::RunManagedTestAssembly(data, "Physics2DTests.dll");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("3 passed, 0 failed"), std::string::npos) << run.output;
}
