// A camera's image-filter chain over real frames on Mesa: the order of the filters, the
// textures each one draws from and into, HDR until a to-LDR filter, the copy of a filterless
// intermediate image, and filters that take other filters away while the chain runs.
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/Tests/DrawTestScene.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Tests/GfxTestHarness.h"
#include "Runtime/Materials/GraphicsBlit.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/ScriptMapper.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/ShaderLanguage/FastPropertyName.h"
#include "Runtime/Textures/LowerResBlit.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TempRenderTexturePool.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/BundleBuilder/Tests/BundleTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using gfxtest::ReadPixel;
using gfxtest::RGBA;

namespace
{
const char kFilterSolid[] = "Shader \"Tests/FilterSolid\" { Properties { _Color (\"C\", Color) = (1,1,1,1) } "
                      "SubShader { Pass { Cull Off ZWrite Off Color [_Color] } } }";
// The source times a tint, exactly.
const char kTint[] = "Shader \"Tests/Tint\" { Properties { _MainTex (\"T\", 2D) = \"white\" {} _Color (\"C\", Color) = (1,1,1,1) } "
                     "SubShader { Pass { ZTest Always Cull Off ZWrite Off SetTexture [_MainTex] { constantColor [_Color] "
                     "combine texture * constant } } } }";

// What each filter saw, in calling order.
struct Call
{
    // The template argument of Record; TintFilter and RemovingFilter write 0.
    int filter;
    // Both pointers are kept for comparison after the frame. A null destination is the back
    // buffer.
    RenderTexture* source;
    RenderTexture* destination;
};
// The filter callbacks carry no user data, so they share this one list; FilterScene's constructor
// empties it for the next test.
std::vector<Call>& Calls()
{
    static std::vector<Call> calls;
    return calls;
}

struct FilterScene : DrawTestScene
{
    ScriptMapper* mapper = nullptr;
    Camera* camera = nullptr;
    Quarn::GameObject* cameraObject = nullptr;

    FilterScene()
    {
        mapper = static_cast<ScriptMapper*>(Object::CreateByClassID(ScriptMapper::kClassID, 0, kMemDefault, kCreateObjectDefault));
        objects.push_back(mapper);
        SetGlobalManager(kScriptMapper, mapper);
        // Static, so the bundled texts are gathered once per process and not for each scene.
        static const std::map<std::string, std::string> bundled = BundledShaderTexts();
        NewShader(bundled.at("Hidden/BlitCopy"));
        Calls().clear();
    }
    // The game objects go first because their components use the materials and shaders in
    // `objects`. The global pointer is cleared before DestroyObjects, which also destroys the
    // mapper it points to.
    ~FilterScene()
    {
        DestroyGameObjects();
        SetGlobalManager(kScriptMapper, nullptr);
        DestroyObjects();
    }

    Shader* NewShader(const std::string& text)
    {
        Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        EXPECT_TRUE(shader->SetScript(text));
        objects.push_back(shader);
        mapper->AddShader(*shader);
        return shader;
    }
    // Makes a shader of its own on each call, so two materials from the same text do not share
    // one.
    Material* NewMaterial(const char* text, ColorRGBAf color)
    {
        Material* m = Material::CreateMaterial(*NewShader(text), 0);
        objects.push_back(m);
        m->SetColor(Chromaton::PropertyName("_Color"), color);
        return m;
    }
    // An orthographic camera whose world units are pixels, with spare components to own filters.
    Camera* NewCamera()
    {
        // Component indices follow this list: 0 Transform, 1 Camera, 2 MeshFilter, 3 MeshRenderer.
        // The tests pass these numbers to Entry, so reordering the names changes the order of the
        // filters.
        cameraObject = CreateGameObjectWithComponents("Camera", {"Transform", "Camera", "MeshFilter", "MeshRenderer"});
        gameObjects.push_back(cameraObject);
        camera = cameraObject->QueryComponent<Camera>();
        cameraObject->QueryComponent<Transform>()->SetPosition(Vector3f(gfxtest::kWidth / 2.0f, gfxtest::kHeight / 2.0f, -10));
        camera->SetOrthographic(true);
        // The orthographic size is half the height of the view, so half the window's height makes
        // one unit one pixel.
        camera->SetOrthographicSize(gfxtest::kHeight / 2.0f);
        camera->SetClearFlags(kClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        return camera;
    }
    Quarn::Component* ComponentAt(int index) const { return &cameraObject->GetComponentAtIndex(index); }
    ImageFilterEntry Entry(int componentIndex, ImageFilterFunction invoke, bool opaque = false, bool toLDR = false) const
    {
        ImageFilterEntry e;
        e.component = ComponentAt(componentIndex);
        e.invoke = invoke;
        e.opaque = opaque;
        e.transformsToLDR = toLDR;
        return e;
    }
};

template <int N>
void Record(Quarn::Component*, RenderTexture* source, RenderTexture* destination)
{
    // Each N makes a separate function, so the tests can tell entries apart by function pointer
    // alone.
    Calls().push_back({N, source, destination});
    GraphicsBlitCopy(source, destination);
}

// Set by the test before DrawFrame, as the filter's signature has no room for a material.
Material* g_Tint = nullptr;
void TintFilter(Quarn::Component*, RenderTexture* source, RenderTexture* destination)
{
    Calls().push_back({0, source, destination});
    BlitWithMaterial(source, destination, *g_Tint, 0, true);
}
} // namespace

TEST(ImageFilterChain, FiltersRunInTheOrderOfTheirComponentsOnTheGameObject)
{
    FilterScene s;
    s.NewCamera();
    ImageFilterChain& chain = s.camera->GetRenderLoop()->GetImageFilters();
    // Components 3, 1, 3 again, then 2: equal positions keep the order they were added in.
    chain.Add(s.Entry(3, Record<0>));
    chain.Add(s.Entry(1, Record<1>));
    chain.Add(s.Entry(3, Record<2>));
    chain.Add(s.Entry(2, Record<3>));
    // Shares component 2 with Record<3>, but the opaque flag sends it to the other list, so it is
    // missing from the order below.
    chain.Add(s.Entry(2, Record<4>, true));
    std::vector<ImageFilterFunction> order;
    for (const ImageFilterEntry& e : chain.GetFinalFilters())
        order.push_back(e.invoke);
    EXPECT_EQ(order, (std::vector<ImageFilterFunction>{Record<1>, Record<3>, Record<0>, Record<2>}));
    ASSERT_EQ(chain.GetOpaqueFilters().size(), 1u);
    // This entry is built without the opaque flag and still removes the opaque filter: component
    // and function are enough to identify it.
    chain.Remove(s.Entry(2, Record<4>));
    chain.Remove(s.Entry(3, Record<0>));
    chain.Remove(s.Entry(0, Record<0>)); // absent: nothing happens
    EXPECT_TRUE(chain.GetOpaqueFilters().empty());
    EXPECT_EQ(chain.GetFinalFilters().size(), 3u);
}

TEST(ImageFilterChain, AFilterTintsTheCameraImageIntoTheBackBuffer)
{
    FilterScene s;
    s.NewCamera();
    g_Tint = s.NewMaterial(kTint, ColorRGBAf(0.5f, 1.0f, 0.25f, 1.0f));
    // The quad covers pixels 8 to 23, so (16, 16) shows white times the tint, which is 128, 255,
    // 64, and (40, 40) the background.
    s.NewQuad(s.NewMaterial(kFilterSolid, ColorRGBAf(1, 1, 1, 1)), 8, 8, 16, 16);
    s.camera->AddImageFilter(s.Entry(2, TintFilter));
    DrawFrame();
    EXPECT_EQ(ReadPixel(16, 16), (RGBA{128, 255, 64, 255}));
    EXPECT_EQ(ReadPixel(40, 40), (RGBA{0, 0, 0, 255}));
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_NE(Calls()[0].source, nullptr) << "the camera drew into a temporary target";
    EXPECT_EQ(Calls()[0].destination, nullptr) << "one filter draws straight into the back buffer";
}

TEST(ImageFilterChain, ThreeFiltersPingPongBetweenTheFirstTargetAndOneSpare)
{
    FilterScene s;
    s.NewCamera();
    s.NewQuad(s.NewMaterial(kFilterSolid, ColorRGBAf(0, 1, 0, 1)), 8, 8, 16, 16);
    s.camera->AddImageFilter(s.Entry(1, Record<0>));
    s.camera->AddImageFilter(s.Entry(2, Record<1>));
    s.camera->AddImageFilter(s.Entry(3, Record<2>));
    DrawFrame();
    ASSERT_EQ(Calls().size(), 3u);
    // The image goes from first to spare, back to first and then to the back buffer, so a third
    // texture is not needed.
    RenderTexture* first = Calls()[0].source;
    RenderTexture* spare = Calls()[0].destination;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(spare, nullptr);
    EXPECT_NE(first, spare);
    EXPECT_EQ(Calls()[1].source, spare);
    EXPECT_EQ(Calls()[1].destination, first);
    EXPECT_EQ(Calls()[2].source, first);
    EXPECT_EQ(Calls()[2].destination, nullptr);
    EXPECT_EQ(ReadPixel(16, 16), (RGBA{0, 255, 0, 255})) << "the copies carry the image through";
    EXPECT_EQ(GetTempRenderTexturePool().GetTakenCount(), 0u) << "every temporary went back to the pool";
}

TEST(ImageFilterChain, AnHdrCameraFiltersInHdrUntilAToLdrFilter)
{
    if (!gGraphicsCaps.supportsRenderTextureFormat[GetGfxDevice().GetDefaultHDRRTFormat()])
        GTEST_SKIP() << "no HDR render textures";
    FilterScene s;
    s.NewCamera()->SetHDR(true);
    s.camera->AddImageFilter(s.Entry(1, Record<0>));
    s.camera->AddImageFilter(s.Entry(2, Record<1>, false, true));
    s.camera->AddImageFilter(s.Entry(3, Record<2>));
    DrawFrame();
    ASSERT_EQ(Calls().size(), 3u);
    const int hdr = GetGfxDevice().GetDefaultHDRRTFormat();
    // The textures have gone back to the pool by now but still exist there, so their formats can
    // be read.
    EXPECT_EQ(Calls()[0].source->GetColorFormat(), hdr);
    EXPECT_EQ(Calls()[0].destination->GetColorFormat(), hdr);
    EXPECT_NE(Calls()[1].destination->GetColorFormat(), hdr) << "the to-LDR filter draws into an LDR texture";
    EXPECT_EQ(Calls()[2].source, Calls()[1].destination);
    EXPECT_EQ(GetTempRenderTexturePool().GetTakenCount(), 0u);
}

namespace
{
FilterScene* g_Scene = nullptr;
// Takes itself out of the chain and destroys the last filter's component.
void RemovingFilter(Quarn::Component*, RenderTexture* source, RenderTexture* destination)
{
    Calls().push_back({0, source, destination});
    // This changes the list while the chain is running, so the chain must not rely on references
    // into it across a filter call.
    g_Scene->camera->RemoveImageFilter(g_Scene->Entry(1, RemovingFilter));
    // The third filter's entry stays in the chain with a dead component, since nothing here
    // removes it.
    DestroyObjectChecked(g_Scene->ComponentAt(3), false);
    // The copy is still needed after the removals: the next filter reads what this one leaves in
    // the destination.
    GraphicsBlitCopy(source, destination);
}
} // namespace

TEST(ImageFilterChain, AFilterThatRemovesFiltersMidRunSkipsTheGoneOnesAndStillReachesTheTarget)
{
    FilterScene s;
    g_Scene = &s;
    s.NewCamera();
    s.NewQuad(s.NewMaterial(kFilterSolid, ColorRGBAf(1, 0, 0, 1)), 8, 8, 16, 16);
    s.camera->AddImageFilter(s.Entry(1, RemovingFilter));
    s.camera->AddImageFilter(s.Entry(2, Record<1>));
    s.camera->AddImageFilter(s.Entry(3, Record<2>));
    DrawFrame();
    ASSERT_EQ(Calls().size(), 2u) << "the destroyed component's filter is skipped";
    EXPECT_EQ(Calls()[1].filter, 1);
    // Record<1> gets the null destination although Record<2> is still listed after it, so the last
    // filter is judged by live components and not by its place in the list.
    EXPECT_EQ(Calls()[1].destination, nullptr) << "the last live filter draws into the target";
    EXPECT_EQ(ReadPixel(16, 16), (RGBA{255, 0, 0, 255}));
    // Record<1> and the entry with the destroyed component remain; RemovingFilter took itself out.
    EXPECT_EQ(s.camera->GetRenderLoop()->GetImageFilters().GetFinalFilters().size(), 2u);
    Calls().clear();
    DrawFrame();
    // Record<1> now stands alone, so it is the first and the last filter at once and draws
    // straight into the back buffer.
    ASSERT_EQ(Calls().size(), 1u) << "later frames skip the gone component too";
    EXPECT_EQ(Calls()[0].destination, nullptr);
    // The pointer refers to the local `s`, so it is cleared before the scene goes.
    g_Scene = nullptr;
}
