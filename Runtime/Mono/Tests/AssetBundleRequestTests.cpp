// The scripts' asset-bundle creation request over its native record: the bundle it made and
// its compatibility-check flag.
#include "Runtime/Mono/Tests/CoroutineTestEnvironment.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <gtest/gtest.h>

// The tests call these native entry points directly with a wrapper, so no managed code has to run
// to reach them.
extern "C" ScriptingObjectPtr QuarnEngine_AssetBundleCreateRequest_get_assetBundle(ScriptingObjectPtr self);
extern "C" void QuarnEngine_AssetBundleCreateRequest_DisableCompatibilityChecks(ScriptingObjectPtr self);

namespace
{
// Reports itself finished from the start and loads nothing, which leaves the test to fill in the
// bundle by hand.
struct FinishedRequest : AssetBundleCreateRequest
{
    bool IsDone() override { return true; }
    float GetProgress() override { return 1.0f; }
};

TEST(AssetBundleCreateRequests, TheRequestAnswersItsLiveBundleAndClearsItsCheckFlag)
{
    auto* request = new FinishedRequest;
    ScriptingObjectPtr wrapper = ScriptingObjectNew(GetScriptingManagerPtr()->GetCommonClasses().assetBundleCreateRequest);
    ASSERT_NE(wrapper, nullptr);
    // The wrapper gets the request as its AsyncOperation base, and the entry points must find
    // their way back from that to the bundle fields.
    ScriptingNativeRecordSet(wrapper, static_cast<AsyncOperation*>(request));
    EXPECT_EQ(QuarnEngine_AssetBundleCreateRequest_get_assetBundle(wrapper), nullptr) << "unset";

    auto* bundle = static_cast<AssetBundle*>(Object::CreateByClassID(AssetBundle::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    bundle->Reset();
    request->m_AssetBundle = bundle;
    ScriptingObjectPtr answer = QuarnEngine_AssetBundleCreateRequest_get_assetBundle(wrapper);
    EXPECT_NE(answer, nullptr);
    EXPECT_EQ(answer, GetOrCreateScriptingWrapper(bundle));

    EXPECT_TRUE(request->m_EnableCompatibilityChecks);
    QuarnEngine_AssetBundleCreateRequest_DisableCompatibilityChecks(wrapper);
    EXPECT_FALSE(request->m_EnableCompatibilityChecks);

    // The request outlives its bundle here. The test does not touch m_AssetBundle, yet the getter
    // has to answer null once the bundle is gone.
    DestroySingleObject(bundle);
    EXPECT_EQ(QuarnEngine_AssetBundleCreateRequest_get_assetBundle(wrapper), nullptr) << "no longer resolves";

    // The wrapper lets go of the record before the release, so it is not left pointing at a
    // request that may be freed.
    ScriptingNativeRecordSet(wrapper, nullptr);
    request->Release();
}
} // namespace
