// The main of a drawing test program that draws scenes: a headless GLES 2.0 device, the
// object model with the program's classes and a render manager, then what the player does
// once the device exists (the global shader properties, the modules' graphics-start work).
#pragma once

#include "Runtime/BaseClasses/CallbackArray.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/Tests/GfxTestHarness.h"
#include "Runtime/ShaderLanguage/PropertySheet.h"

#include <gtest/gtest.h>

namespace scenedrawtest
{
class ObjectModelEnvironment : public ::testing::Environment
{
public:
    explicit ObjectModelEnvironment(void (*registerClasses)()) : m_RegisterClasses(registerClasses) {}
    void SetUp() override
    {
        StartObjectModel(m_RegisterClasses);
        CreateRenderManager();
    }
    void TearDown() override { DestroyRenderManager(); }

private:
    void (*m_RegisterClasses)();
};

class GraphicsStartEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        Chromaton::InitializeGlobalProperties();
        GlobalCallbackArrays(kDidInitializeGraphicsCallbacks).Invoke();
    }
};

inline int RunSceneDrawTests(int argc, char** argv, void (*registerClasses)())
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new gfxtest::DeviceEnvironment);
    ::testing::AddGlobalTestEnvironment(new ObjectModelEnvironment(registerClasses));
    ::testing::AddGlobalTestEnvironment(new GraphicsStartEnvironment);
    return RUN_ALL_TESTS();
}
} // namespace scenedrawtest
