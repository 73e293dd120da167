/*
 * Checks the engine's graphics device and its capability record at three levels: helper functions
 * fed literal strings and numbers, the device's own view of its state, and the GL context itself,
 * read with glGetIntegerv, glIsEnabled and pixel reads. The device, the context and gGraphicsCaps
 * belong to the whole process, so matrices, lights, render state and frame counters set in one
 * test are still there in the next. Tests therefore set the state they depend on before checking
 * it. Those that unpublish the device or change the global capabilities put them back before they
 * end.
 */
#include "Runtime/GfxDevice/Tests/GfxTestHarness.h"
#include "Runtime/GfxDevice/Tests/LogCapture.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/ShaderLanguage/PropertySheet.h"
#include "Runtime/ShaderLanguage/ShaderErrors.h"

#include <atomic>
#include <set>
#include <thread>
#include <vector>

using namespace gfxtest;

namespace
{
TEST(GraphicsCaps, DriverVersionIsTheTextAfterTheVersionNumber)
{
    // The space after the number decides between the last two kinds of result: "OpenGL ES 2.0"
    // ends at the number and gives "n/a", while "OpenGL ES 2.0 " has a space with nothing behind
    // it and gives an empty string. A wrong prefix, or a "v" where the digits should start, also
    // gives "n/a".
    const std::pair<const char*, const char*> cases[] = {
        {"OpenGL ES 3.2 Mesa 22.3.6", "Mesa 22.3.6"},
        {"OpenGL ES 2.0 IMGSGX543-63.14.2", "IMGSGX543-63.14.2"},
        {"OpenGL ES 2.0", "n/a"},
        {"OpenGL ES 2.0 ", ""},
        {"WebGL ES 2.0 x", "n/a"},
        {"OpenGL EX 2.0 x", "n/a"},
        {"OpenGL ES v2.0 x", "n/a"},
        {"", "n/a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseGLESDriverVersion(c.first), c.second) << c.first;
}

TEST(GraphicsCaps, GPUFamilyFlagsFollowTheRendererName)
{
    struct Case
    {
        const char* renderer;
        bool tiled, dropAlpha, clientArrays, mali, highPrecision;
    };
    const Case cases[] = {
        {"PowerVR SGX 543", true, true, true, false, false},
        {"Mali-400 MP", true, false, true, true, false},
        {"Adreno (TM) 320", true, true, true, false, true},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", false, false, false, false, false},
    };
    // Each case starts from a fresh copy of the detected capabilities, so a flag raised for one
    // renderer cannot carry over into the next row.
    const GraphicsCaps saved = gGraphicsCaps;
    for (const Case& c : cases)
    {
        GraphicsCaps caps = saved;
        caps.rendererString = c.renderer;
        ApplyGPUFamilyCaps(caps);
        EXPECT_EQ(caps.hasTiledGPU, c.tiled) << c.renderer;
        EXPECT_EQ(caps.dropNearZeroAlphaTest, c.dropAlpha) << c.renderer;
        EXPECT_EQ(caps.useClientDynamicArrays, c.clientArrays) << c.renderer;
        EXPECT_EQ(caps.isMali, c.mali) << c.renderer;
        EXPECT_EQ(caps.highPrecisionFragmentDefault, c.highPrecision) << c.renderer;
        // Compared with the highPrecision column on purpose: both flags are expected to be on for
        // the Adreno row and off for the others. A family that needs just one of them would need a
        // column of its own.
        EXPECT_EQ(caps.flushAfterTextureUpload, c.highPrecision) << c.renderer;
    }
}

TEST(GraphicsCaps, ExtensionsMatchOnlyAsWholeWords)
{
    const char* list = "GL_OES_depth_texture GL_OES_depth24 GL_EXT_blend_minmax";
    EXPECT_TRUE(HasExtensionWord(list, "GL_OES_depth24"));
    EXPECT_TRUE(HasExtensionWord(list, "GL_EXT_blend_minmax"));
    // "GL_OES_depth" begins two entries of the list, so a plain substring search would report it
    // as present.
    EXPECT_FALSE(HasExtensionWord(list, "GL_OES_depth"));
    EXPECT_FALSE(HasExtensionWord(list, "GL_EXT_blend"));
    // The empty name and the two-name string below both occur in the list as substrings, yet
    // neither is one whole word, so both must be refused. A null list counts as having no
    // extensions.
    EXPECT_FALSE(HasExtensionWord(list, ""));
    EXPECT_FALSE(HasExtensionWord(list, "GL_OES_depth24 GL_EXT_blend_minmax"));
    EXPECT_FALSE(HasExtensionWord(nullptr, "GL_OES_depth24"));
}

TEST(GraphicsCaps, TextureUnitsAreClampedToOneToEight)
{
    // Both ends of the range are covered: 16 and 192 come down to 8, 0 comes up to 1, and 4 passes
    // through unchanged.
    EXPECT_EQ(ClampTextureUnits(16), 8);
    EXPECT_EQ(ClampTextureUnits(192), 8);
    EXPECT_EQ(ClampTextureUnits(0), 1);
    EXPECT_EQ(ClampTextureUnits(4), 4);
}

// On Mesa the extension entry points come through eglGetProcAddress, so the features that
// need them are reported; the ones Mesa lacks stay off.
TEST(GraphicsCaps, DetectedFromTheRealContext)
{
    const GraphicsCaps& c = gGraphicsCaps;
    EXPECT_EQ(c.shaderCaps, 30);
    EXPECT_EQ(c.maxLights, 4);
    EXPECT_EQ(c.maxTexUnits, 8);
    // Size and attribute limits depend on the driver, so they are checked as lower bounds, whereas
    // the values the engine fixes or clamps are checked exactly.
    EXPECT_GE(c.maxTextureSize, 2048);
    EXPECT_TRUE(c.hasGLSL);
    EXPECT_TRUE(c.hasRenderToTexture);
    EXPECT_TRUE(c.supportsRenderTextureFormat[0]);
    EXPECT_TRUE(c.hasMapBuffer);
    EXPECT_TRUE(c.hasMapBufferRange);
    EXPECT_TRUE(c.hasDiscardFramebuffer);
    EXPECT_NE(gGlesExtFunc.glMapBufferRangeEXT, nullptr);
    EXPECT_FALSE(c.hasTiledGPU);
    EXPECT_FALSE(c.hasAppleMSAA);
    EXPECT_FALSE(c.supportsTextureFormat[5]);
    // These two entries are tied to what the context reports instead of to a constant, so the
    // check holds whether or not the driver has the feature.
    EXPECT_EQ(c.supportsTextureFormat[6], c.hasFloatTextures);
    EXPECT_EQ(c.supportsTextureFormat[37], IsGLExtensionSupported("GL_EXT_texture_format_BGRA8888"));
    EXPECT_FALSE(c.driverVersionString.empty());
    EXPECT_EQ(c.npotSupport, kNPOTFull);
    EXPECT_GE(c.maxVertexAttribs, 11);
}

TEST(GfxDevice, ClientDeviceIsTheDevice)
{
    EXPECT_TRUE(IsGfxDeviceCreated());
    // Addresses are compared, so the accessors must return the very same object, not an equivalent
    // one.
    EXPECT_EQ(&GetGfxDeviceClient(), &GetGfxDevice());
    EXPECT_EQ(&GetRealGfxDevice(), &GetGfxDevice());
    EXPECT_EQ(GetGfxDevice().GetRenderer(), kGfxRendererOpenGLES20);
    EXPECT_TRUE(GetGfxDevice().IsThreadable());
    EXPECT_TRUE(GetGfxDevice().UsesGLTextureConventions());
}

// Before start-up publishes the device (or after it is released) there is none to reach: the
// accessors stop the program with a message instead of binding a reference to null. The GPU
// skinning operations are there and do nothing: no handle is ever made.
TEST(GfxDeviceDeathTest, TheDeviceReachedWhenNoneExistsStopsWithAMessage)
{
    // The reference has to be taken while the device is still published, because the accessor
    // stops the program afterwards and the last line needs the address to publish it again.
    GfxDevice& device = GetGfxDevice();
    EXPECT_EQ(device.CreateGpuSkinning(), nullptr);
    device.UpdateGpuSkinSource(nullptr, nullptr, 0, 0, nullptr, 0);
    device.UpdateGpuSkinBones(nullptr, 0, nullptr);
    device.DeleteGpuSkinning(nullptr);
    SetGfxDevice(nullptr);
    // A death test runs its statement in a child process, so the abort ends the child and this
    // process carries on with the lines below.
    EXPECT_DEATH(GetGfxDevice(), "GetGfxDevice: no graphics device exists");
    EXPECT_DEATH(GetGfxDeviceClient(), "GetGfxDeviceClient: no graphics device exists");
    EXPECT_FALSE(IsGfxDeviceCreated());
    // Without this, the next test that asks for the device would stop the whole test program.
    SetGfxDevice(&device);
}

TEST(GfxDevice, TextureIdsAreConsecutiveAndNeverRepeatAcrossThreads)
{
    GfxDevice& d = GetGfxDevice();
    const TextureID a = d.CreateTextureID();
    const TextureID b = d.CreateTextureID();
    EXPECT_GT(a, 10);
    // Holds because no other thread is creating ids yet; once the threads below run, ids within
    // one list may have gaps.
    EXPECT_EQ(b, a + 1);
    std::vector<std::vector<TextureID>> ids(4);
    std::vector<std::thread> threads;
    // Each thread appends to its own list, so the device's id counter is what the threads share.
    // The outer vector already has its four elements and never grows, which keeps the captured
    // references valid.
    for (auto& list : ids)
        threads.emplace_back([&list, &d] {
            for (int i = 0; i < 1000; ++i)
                list.push_back(d.CreateTextureID());
        });
    for (auto& t : threads)
        t.join();
    std::set<TextureID> all;
    for (const auto& list : ids)
        all.insert(list.begin(), list.end());
    // A set drops duplicates, so one id handed out twice among the 4 × 1000 would leave fewer than
    // 4000.
    EXPECT_EQ(all.size(), 4000u);
}

TEST(GfxDevice, EqualKeysShareOneStateObject)
{
    GfxDevice& d = GetGfxDevice();
    GfxBlendState a;
    GfxBlendState b;
    // The keys are two separate objects with equal contents, so the lookup must go by value; the
    // pointers returned are then the same.
    EXPECT_EQ(d.CreateBlendState(a), d.CreateBlendState(b));
    b.alphaToMask = 1;
    EXPECT_NE(d.CreateBlendState(a), d.CreateBlendState(b));
    // The returned object carries the key it was made from, which shows that the changed key did
    // not get the state object of the default one.
    EXPECT_EQ(d.CreateBlendState(b)->sourceState.alphaToMask, 1);
    GfxDepthState da, db;
    db.depthWrite = 0;
    EXPECT_NE(d.CreateDepthState(da), d.CreateDepthState(db));
    EXPECT_EQ(d.CreateDepthState(da), d.CreateDepthState(GfxDepthState()));
    GfxStencilState s;
    EXPECT_EQ(d.CreateStencilState(s), d.CreateStencilState(GfxStencilState()));
    GfxRasterState r;
    EXPECT_EQ(d.CreateRasterState(r)->sourceState.cullMode, kCullBack);
}

TEST(GfxDevice, DisabledAndNeverDepthFunctionsTurnDepthTestingOff)
{
    GfxDevice& d = GetGfxDevice();
    for (int func : {int(kFuncDisabled), int(kFuncNever)})
    {
        // Depth testing is switched on first in each round, so the check for "off" cannot pass
        // merely because an earlier state had left it off.
        GfxDepthState always;
        always.depthFunc = kFuncAlways;
        d.SetDepthState(d.CreateDepthState(always));
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        GfxDepthState off;
        // GL itself would reject every fragment with a "never" comparison, while a disabled depth
        // test lets them all through. Code that picks kFuncNever on this device gets the second
        // behaviour.
        off.depthFunc = func;
        d.SetDepthState(d.CreateDepthState(off));
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST)) << func;
    }
}

TEST(GfxDevice, WorldMatrixAndTypeSetsNormalizationAndMirroring)
{
    GfxDeviceGLES20& d = Device();
    // Column-major: the translation 5, 6, 7 sits in elements 12 to 14, which is why element 12 is
    // read back below. The 2s on the diagonal are a uniform scale.
    const float data[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 5, 6, 7, 1};
    const Matrix4x4f m(data);
    // The flip persists in the device, so it is cleared before the winding is read. With no
    // inversion the front face is GL_CW, as the last check shows; type 5 inverts it to GL_CCW, and
    // adding the flip brings it back to GL_CW.
    d.SetFrontFaceFlip(false);
    d.SetWorldMatrixAndType(m, 5);
    EXPECT_EQ(d.GetState().normalization, 1);
    EXPECT_TRUE(d.GetState().appBackfaceMode);
    EXPECT_EQ(d.GetWorldMatrix()[12], 5.0f);
    GLint front = 0;
    glGetIntegerv(GL_FRONT_FACE, &front);
    EXPECT_EQ(front, GL_CCW);
    d.SetFrontFaceFlip(true); // both inversions cancel
    glGetIntegerv(GL_FRONT_FACE, &front);
    EXPECT_EQ(front, GL_CW);
    d.SetFrontFaceFlip(false);
    d.SetWorldMatrixAndType(m, 0);
    glGetIntegerv(GL_FRONT_FACE, &front);
    EXPECT_EQ(front, GL_CW);
}

TEST(GfxDevice, ViewMatrixResetsWorldAndFeedsViewProjection)
{
    GfxDeviceGLES20& d = Device();
    Matrix4x4f world, proj, view;
    world.SetTranslate(Vector3f(3, 0, 0));
    proj.SetScale(Vector3f(2, 2, 1));
    view.SetTranslate(Vector3f(0, 4, 0));
    d.SetWorldMatrix(world);
    d.SetProjectionMatrix(proj);
    // Must come after the world matrix, since the point is that setting the view discards it: the
    // world translation of 3 reads back as 0.
    d.SetViewMatrix(view);
    EXPECT_EQ(d.GetWorldMatrix()[12], 0.0f);
    const float* vp = d.GetBuiltinParamValues().GetMatrixParam(kShaderMatViewProj);
    // Projection times view: the view's y translation of 4 is scaled by 2, giving 8. In the
    // opposite order it would stay 4.
    EXPECT_EQ(vp[13], 8.0f);
    EXPECT_EQ(d.GetViewMatrix()[13], 4.0f);
    // Set again because the view call reset it; world-view then holds both translations, 3 in x
    // from the world and 4 in y from the view.
    d.SetWorldMatrix(world);
    Matrix4x4f wv;
    d.GetWorldViewMatrix(wv);
    EXPECT_EQ(wv[12], 3.0f);
    EXPECT_EQ(wv[13], 4.0f);
}

TEST(GfxDevice, ShininessIsClampedAndScaled)
{
    GfxDeviceGLES20& d = Device();
    const ColorRGBAf c(1, 1, 1, 0.5f);
    // The input is clamped to 0..1 and then multiplied by 128: 2 becomes 1 and gives 128, -1
    // becomes 0, and 0.5 gives 64.
    const std::pair<float, float> cases[] = {{2.0f, 128.0f}, {-1.0f, 0.0f}, {0.5f, 64.0f}};
    for (const auto& s : cases)
    {
        d.SetMaterial(c, c, c, c, s.first);
        EXPECT_EQ(d.GetState().matShininess, s.second);
    }
    // All four colours go in with alpha 0.5; diffuse keeps it, while ambient reads back with alpha
    // 1.
    EXPECT_EQ(d.GetState().matDiffuse[3], 0.5f);
    EXPECT_EQ(d.GetState().matAmbient[3], 1.0f);
}

TEST(GfxDevice, RecordingOperationsAreRefused)
{
    LogCapture capture;
    GetGfxDevice().RecordSetColor();
    GetGfxDevice().SetShadersMainThread();
    const std::string err = capture.Text();
    EXPECT_NE(err.find("GfxDevice does not support recording"), std::string::npos);
    EXPECT_NE(err.find("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead"), std::string::npos);
}

TEST(GfxDevice, SetLightWritesViewSpaceBuiltins)
{
    GfxDeviceGLES20& d = Device();
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0, 0, -5));
    d.SetViewMatrix(view);
    GfxVertexLight dir;
    dir.type = kLightDirectional;
    dir.position = Vector4f(0, 0, 1, 0);
    dir.color.r = 0.5f;
    d.SetLight(0, dir);
    const float* p = d.GetBuiltinParamValues().GetVectorParam(kShaderVecLight0Position);
    // A directional light has w = 0, so the view's translation of -5 does not touch it; its
    // direction is stored negated, turning z from 1 into -1.
    EXPECT_FLOAT_EQ(p[2], -1.0f);
    EXPECT_FLOAT_EQ(p[3], 0.0f);
    GfxVertexLight point;
    point.type = kLightPoint;
    point.range = 3;
    d.SetLight(1, point);
    p = d.GetBuiltinParamValues().GetVectorParam(kShaderVecLight0Position + 1);
    // The point light is moved by the view translation to z = -5 and has w = 1, which is how the
    // two kinds differ in the same builtin.
    EXPECT_FLOAT_EQ(p[2], -5.0f);
    EXPECT_FLOAT_EQ(p[3], 1.0f);
    const float* atten = d.GetBuiltinParamValues().GetVectorParam(kShaderVecLight0Atten + 1);
    EXPECT_FLOAT_EQ(atten[0], -1.0f);
    // The last component holds the range squared, 3 × 3 = 9.
    EXPECT_FLOAT_EQ(atten[3], 9.0f);
    GfxVertexLight ignored;
    ignored.color.r = 0.75f;
    // With four lights, valid indices are 0 to 3, so index 4 is one past the end.
    d.SetLight(4, ignored);
    // Switches off the lights from index 1 upward: light 1 turns black and light 0 keeps its red
    // of 0.5.
    d.DisableLights(1);
    EXPECT_EQ(d.GetBuiltinParamValues().GetVectorParam(kShaderVecLight0Diffuse + 1)[0], 0.0f);
    EXPECT_EQ(d.GetBuiltinParamValues().GetVectorParam(kShaderVecLight0Diffuse)[0], 0.5f);
}

TEST(GraphicsHelper, WrappersResolvePropertiesAndCallTheDevice)
{
    GfxDeviceGLES20& d = Device();
    Chromaton::PropertySheet sheet;
    Chromaton::FastPropertyName cutoff, tint, shine;
    cutoff.Init("_Cutoff");
    tint.Init("_Tint");
    shine.Init("_Shininess");
    sheet.SetFloat(cutoff.index, 0.25f);
    sheet.SetVector(tint.index, 0.1f, 0.2f, 0.3f, 0.4f);
    sheet.SetFloat(shine.index, 0.5f);
    GfxBlendState blend;
    blend.alphaTest = kFuncGreater;
    // A property index found in the sheet wins over the literal, so 0.25 is used and not 0.9;
    // index -1 below means no property, and the literal 0.9 applies.
    GraphicsHelper::SetBlendState(d.CreateBlendState(blend), 0.9f, cutoff.index, &sheet);
    EXPECT_EQ(d.GetState().alphaValue, 0.25f);
    GraphicsHelper::SetBlendState(d.CreateBlendState(blend), 0.9f, -1, &sheet);
    EXPECT_EQ(d.GetState().alphaValue, 0.9f);
    GraphicsHelper::ColorProperty literal{ColorRGBAf(1, 0, 0, 1)};
    // A colour can come from three sources: a literal, a whole vector property, or a separate
    // float property per component. In oneComponent the third component is replaced by 0.25 and
    // the others stay 1.
    GraphicsHelper::ColorProperty fromVector{ColorRGBAf(), {-1, -1, -1, -1}, tint.index};
    GraphicsHelper::ColorProperty oneComponent{ColorRGBAf(1, 1, 1, 1), {-1, -1, cutoff.index, -1}};
    GraphicsHelper::SetMaterial(literal, fromVector, oneComponent, literal, 0.0f, shine.index, &sheet);
    EXPECT_FLOAT_EQ(d.GetState().matDiffuse[1], 0.2f);
    EXPECT_FLOAT_EQ(d.GetState().matDiffuse[3], 0.4f);
    EXPECT_FLOAT_EQ(d.GetState().matSpecular[2], 0.25f);
    // The literal 0 gives way to the sheet's 0.5, which the device scales by 128 to 64.
    EXPECT_FLOAT_EQ(d.GetState().matShininess, 64.0f);
    GraphicsHelper::EnableFog(kFogExp, 1, 2, 0.5f, ColorRGBAf(0, 1, 0, 1), &sheet);
    EXPECT_EQ(d.GetFogParams().mode, kFogExp);
    EXPECT_EQ(d.GetFogParams().color.g, 1.0f);
    d.DisableFog();
    EXPECT_EQ(d.GetFogParams().mode, kFogDisabled);
    EXPECT_FALSE(d.IsRecording());
}

TEST(GfxDevice, TiledGPUsClearTheBackBufferAtFrameStart)
{
    GfxDeviceGLES20& d = Device();
    ResetForDrawing();
    ClearTo(1, 1, 1, 1);
    const GraphicsCaps saved = gGraphicsCaps;
    // The global record is changed while the device exists, so the device has to consult it at
    // BeginFrame for the two halves to differ: the white survives the first frame start and is
    // cleared to transparent black at the second.
    gGraphicsCaps.hasTiledGPU = false;
    d.BeginFrame();
    EXPECT_EQ(ReadPixel(3, 3), (RGBA{255, 255, 255, 255}));
    d.EndFrame();
    gGraphicsCaps.hasTiledGPU = true;
    d.BeginFrame();
    EXPECT_TRUE(d.IsInsideFrame());
    EXPECT_EQ(ReadPixel(3, 3), (RGBA{0, 0, 0, 0}));
    d.EndFrame();
    EXPECT_FALSE(d.IsInsideFrame());
    // The EXPECT checks do not leave the test on failure, so this line is reached even when a
    // pixel is wrong, and later tests see the detected capabilities again.
    gGraphicsCaps = saved;
}

TEST(GfxDevice, FrameStatsSaveAndRestoreKeepScreenParameters)
{
    GfxDevice& d = GetGfxDevice();
    d.ResetFrameStats();
    d.AddBatchingStats(10, 20, 3);
    d.GetFrameStats().SetScreenParams(100, 50, 4, 4, 4, 0);
    d.SaveStats();
    d.ResetFrameStats();
    // Proves the reset emptied the counters, so the values found after RestoreStats can have come
    // only from the saved copy.
    EXPECT_EQ(d.GetFrameStats().counters.batches, 0);
    // Called between save and restore, so the restore must bring back the counters without undoing
    // the 10 × 10 size. The -1 arguments leave the earlier values in place.
    d.GetFrameStats().SetScreenParams(10, 10, -1, -1, -1, -1);
    d.RestoreStats();
    EXPECT_EQ(d.GetFrameStats().counters.batches, 1);
    EXPECT_EQ(d.GetFrameStats().counters.batchedTriangles, 10);
    EXPECT_EQ(d.GetFrameStats().counters.batchedVertices, 20);
    EXPECT_EQ(d.GetFrameStats().counters.batchedDrawCalls, 3);
    EXPECT_EQ(d.GetFrameStats().screenWidth, 10);
    // 10 × 10 pixels at 4 + 4 + 4 bytes gives 1200; the 4s are those passed with the 100 × 50
    // size, so they outlived the reset as well.
    EXPECT_EQ(d.GetFrameStats().screenBytes, 10 * 10 * (4 + 1 * (4 + 4)));
}
} // namespace
