/*
 * Works out what one camera sees. CullScene sends the pre-cull message, refreshes the scene, fills
 * the SceneCullingParameters held in CullResults, then culls renderers and, if lighting was
 * requested, lights. The parameters hold bare pointers into the scene's arrays, the intermediate
 * lists and the results' own tree and LOD arrays, so that storage must stay in place until the
 * pass ends. Each stage reads what the one before left in CullResults: planes and LOD masks feed
 * FrustumCull, its indices feed the visible nodes, and the light stage builds its tables per
 * visible node.
 */
#include "Runtime/Camera/Culling.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/ShaderLanguage/FastPropertyName.h"
#include "Runtime/Transform/Transform.h"

#include <cmath>

CullResults::CullResults()
{
    // The other arrays get their memory label from in-class initializers; the elements of this
    // plain array are default-constructed, so theirs is set here.
    for (auto& list : visibleIndices)
        list.set_memory_label(kMemCulling);
}

// Defined here because the header only forward-declares ActiveLights and ShadowCullData, and
// unique_ptr needs the complete types to delete them.
CullResults::~CullResults() = default;

bool IsNodeVisible(const RendererNode& node, const AABB& bounds, const SceneCullingParameters& params)
{
    // A stored layer can be anything; shifting by 32 or more is undefined, and such a layer
    // has no distance entry either.
    if (node.layer >= 32)
        return false;
    if ((params.cullingMask & (1u << node.layer)) == 0 || !node.renderer || node.pendingRemoval)
        return false;
    // A zero lodMask skips LOD selection. Otherwise one of the node's bits must be in the mask
    // selected for its group: a node with mask 2 is hidden while the group's mask is 1 and passes
    // when it is 3. A group index out of range hides the node instead of reading past lodMasks.
    if (node.lodMask != 0)
    {
        const int group = node.lodGroupIndex;
        if (group < 0 || group >= params.lodGroupCount || (params.lodMasks[group] & node.lodMask) == 0)
            return false;
    }
    const float distance = params.layerFarCullDistances[node.layer];
    if (params.layerCull == kLayerCullSpherical)
    {
        // Spherical mode stores the camera's distances unchanged, so a zero, meaning no limit for
        // the layer, reaches this test.
        if (distance == 0.0f)
            return true;
        // Only the centre of the bounds counts, compared by squared length: an offset of (60, 80,
        // 0) gives 3600 + 6400 = 10000, which just passes a distance of 100. A large object
        // therefore vanishes when its centre crosses the limit, even if part of it is nearer.
        const Vector3f d = bounds.GetCenter() - params.eyePos;
        return Dot(d, d) <= distance * distance;
    }
    if (params.layerCull == kLayerCullPlanar)
    {
        // Keeps the far plane's normal and swaps in the layer's offset. In planar mode
        // layerFarCullDistances holds finished plane offsets that already include the camera
        // position, so they must not be read as plain distances.
        Plane far = params.cullingPlanes[5];
        far.d = distance;
        return IntersectAABBPlanes(bounds, &far, 1);
    }
    return true;
}

void FrustumCull(const CullingList& list, const Plane* planes, int planeCount, const SceneCullingParameters& params,
                 dynamic_array<int>& visible)
{
    for (int i = 0; i < list.count; ++i)
        if (IntersectAABBPlanes(list.bounds[i], planes, planeCount))
            visible.push_back(i);
    // Compacts in place: kept never runs ahead of i, so no unread index is overwritten and the
    // order is preserved. With 2, 5, 7 inside the frustum and 5 rejected, the result is 2, 7. The
    // pass covers everything in visible, so the array should be empty on entry; indices left from
    // another list would be looked up in this one.
    size_t kept = 0;
    for (size_t i = 0; i < visible.size(); ++i)
        if (IsNodeVisible(list.nodes[visible[i]], list.bounds[visible[i]], params))
            visible[kept++] = visible[i];
    visible.resize_uninitialized(kept);
}

void CalculateCullingParameters(const Camera& camera, SceneCullingParameters& params)
{
    params.worldToClipMatrix = camera.GetWorldToClipMatrix();
    params.position = camera.GetPosition();
    params.eyePos = params.position;
    ExtractProjectionPlanes(params.worldToClipMatrix, params.cullingPlanes);
    float baseDistance;
    if (camera.IsImplicitWorldToCameraMatrix())
    {
        // With an implicit view matrix the near and far planes are rebuilt from the camera's axis
        // and position, replacing the two just extracted. f points backwards, against the view
        // direction, so the near normal is -f and the far normal is f. For a camera at z = 10 with
        // f = (0, 0, 1), near 1 and far 100, the planes keep z <= 9 and z >= -90.
        const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
        Vector3f f = cameraToWorld.GetAxisZ();
        const float len = Magnitude(f);
        // A collapsed axis becomes the zero vector rather than being divided by a length close to
        // zero.
        f = len > 1e-5f ? f / len : Vector3f(0, 0, 0);
        const Vector3f& p = params.position;
        params.cullingPlanes[4] = Plane(-f, Dot(f, p) - camera.GetNear());
        baseDistance = -Dot(f, p);
        params.cullingPlanes[5] = Plane(f, baseDistance + camera.GetFar());
    }
    else
        baseDistance = params.cullingPlanes[5].d - camera.GetFar();
    params.fieldOfView = camera.GetFov();
    params.orthoSize = camera.GetOrthographicSize();
    params.viewportHeight = int(camera.GetScreenViewportRect().height);
    params.cullingPlaneCount = 6;
    params.layerCull = kLayerCullNone;
    params.isOrthographic = camera.GetOrthographic();
    params.cullingMask = camera.GetCullingMask();
    const float* distances = camera.GetLayerCullDistances();
    if (camera.GetLayerCullSpherical())
    {
        for (int i = 0; i < 32; ++i)
            params.layerFarCullDistances[i] = distances[i];
        params.layerCull = kLayerCullSpherical;
    }
    else
    {
        // These are far plane offsets, not distances: baseDistance is the offset of the parallel
        // plane through the camera, and the layer's distance pushes it outwards. With baseDistance
        // -10 and a layer distance of 50 the entry is 40. A zero distance falls back to the
        // camera's far distance, so IsNodeVisible needs no zero test in planar mode.
        for (int i = 0; i < 32; ++i)
            params.layerFarCullDistances[i] = baseDistance + (distances[i] != 0.0f ? distances[i] : camera.GetFar());
        params.layerCull = kLayerCullPlanar;
    }
}

namespace
{
void PrepareCullingParameters(Camera& camera, uint32_t requestFlags, CullResults& results)
{
    SceneCullingParameters& params = results.sceneCullParameters;
    RendererScene* scene = GetRendererScenePtr();
    // Terrains add this camera's patch renderers to its per-frame list before it is read, and
    // their mesh trees make culling list 4.
    results.treeNodes.clear();
    results.treeBounds.clear();
    if (ITerrainManager* terrains = GetITerrainManager(); terrains && camera.GetCullingMask() != 0)
    {
        terrains->CullAllTerrains(camera.GetCullingMask());
        terrains->CollectTreeCullingBounds(results.treeNodes, results.treeBounds);
    }
    if (scene)
    {
        const int staticCount = scene->GetStaticObjectCount();
        params.renderers[kStaticRenderers] = {scene->GetNodes(), scene->GetBounds(), staticCount};
        params.renderers[kDynamicRenderers] = {scene->GetDynamicNodes(), scene->GetDynamicBounds(), scene->GetDynamicObjectCount()};
        IntermediateRenderers& frame = scene->GetIntermediateRenderers();
        params.renderers[kSceneIntermediate] = {frame.GetNodes(), frame.GetBounds(), frame.GetCount()};
    }
    IntermediateRenderers& own = camera.GetIntermediateRenderers();
    params.renderers[kCameraIntermediate] = {own.GetNodes(), own.GetBounds(), own.GetCount()};
    params.renderers[kTreeRenderers] = {results.treeNodes.data(), results.treeBounds.data(), int(results.treeNodes.size())};
    // FrustumCull appends to these arrays and filters all they hold, so indices of an earlier cull
    // must go first. Reserving a list's full node count lets it append without growing the array.
    for (int i = 0; i < kCullingListCount; ++i)
    {
        results.visibleIndices[i].clear();
        results.visibleIndices[i].reserve(size_t(params.renderers[i].count));
    }
    CalculateCullingParameters(camera, params);
    // The occlusion kit never yields data here, so culling stays on the frustum path.
    const bool occlusionData = (requestFlags & kCullFlagOcclusionCull) && scene && scene->GetTome() && scene->GetQuery();
    params.useOcclusionCulling = occlusionData;
    params.occlusionDataUsable = occlusionData;
    params.useLightOcclusionCulling = occlusionData;
    params.cullResults = &results;
    params.cullLights = (requestFlags & kCullFlagNeedsLighting) != 0;
    const int path = camera.GetRenderingPath();
    LightmapSettings* lightmaps = GetLightmapSettings();
    // Holds only on the forward path, and there only when dual lightmaps are not used for it;
    // absent lightmap settings count as not used.
    params.excludeLightmappedShadowCasters = path == kRenderPathForward && !(lightmaps && lightmaps->UseDualLightmapsInForward());
    params.needsPerObjectLights = true;
    params.renderPath = path;

    LODGroupManager* lods = GetLODGroupManager();
    const int groupCount = lods ? lods->GetGroupCount() : 0;
    results.lodMasks.resize_initialized(size_t(groupCount), 0);
    results.lodFades.resize_initialized(size_t(groupCount), 0.0f);
    if (lods && groupCount > 0)
    {
        CameraLODParameters lodCamera;
        lodCamera.position = params.position;
        lodCamera.fieldOfView = params.fieldOfView;
        lodCamera.orthoSize = params.orthoSize;
        lodCamera.isOrthographic = params.isOrthographic;
        lodCamera.viewportHeight = params.viewportHeight;
        lods->SelectLODs(lodCamera, results.lodMasks.data(), results.lodFades.data());
    }
    // Taken after the resize, which may move the storage. With no groups the count is zero, and
    // IsNodeVisible then rejects a node with a nonzero lodMask before it touches the pointer.
    params.lodMasks = results.lodMasks.data();
    params.lodGroupCount = groupCount;
}

// Names a visible node by list and position rather than by renderer pointer, so that its current
// state can be read again after scripts have run.
struct VisibleSource
{
    int list;
    int index;
};

// The node of a visible entry still holds its renderer (a scene node may have been marked
// for removal by a script since culling).
bool StillInScene(const SceneCullingParameters& params, const VisibleSource& source)
{
    if (source.list > kDynamicRenderers)
        return true;
    const RendererNode& node = params.renderers[source.list].nodes[source.index];
    return node.renderer && !node.pendingRemoval;
}

void CullRenderers(CullResults& results)
{
    SceneCullingParameters& params = results.sceneCullParameters;
    for (int list = 0; list < kCullingListCount; ++list)
        FrustumCull(params.renderers[list], params.cullingPlanes, params.cullingPlaneCount, params, results.visibleIndices[list]);

    // Both arrays are filled before the first script call, so scripts cannot change which nodes
    // this pass walks, only whether a node is still usable when its turn comes.
    dynamic_array<VisibleSource> sources(kMemCulling);
    dynamic_array<VisibleSource> willRender(kMemCulling);
    for (int list = 0; list < kCullingListCount; ++list)
        for (int index : results.visibleIndices[list])
        {
            const RendererNode& node = params.renderers[list].nodes[index];
            if (node.willRender)
                willRender.push_back({list, index});
            sources.push_back({list, index});
        }

    RendererScene* scene = GetRendererScenePtr();
    if (scene)
    {
        const dynamic_array<int>& st = results.visibleIndices[kStaticRenderers];
        const dynamic_array<int>& dyn = results.visibleIndices[kDynamicRenderers];
        scene->MarkVisible(st.data(), int(st.size()), dyn.data(), int(dyn.size()));

        // The stored indices must keep naming the same nodes while scripts run, hence the lock
        // around the calls. A scene renderer that goes away meanwhile shows up as a null pointer
        // or as pendingRemoval, the two things StillInScene looks at.
        scene->SetLocked(true);
        for (const VisibleSource& s : willRender)
        {
            if (!StillInScene(params, s))
                continue; // destroyed or disabled by an earlier script of this pass
            BaseRenderer* renderer = params.renderers[s.list].nodes[s.index].renderer;
            // An intermediate renderer is not a Renderer, so the cast below would be invalid for
            // it; it gets no message.
            if (renderer->GetRendererType() == kRendererIntermediate)
                continue;
            MessageData data;
            static_cast<Renderer*>(renderer)->SendMessageAny(kWillRenderObject, data);
        }
        scene->SetLocked(false);
    }

    results.nodes.clear();
    results.nodes.reserve(sources.size());
    // Starts only when the last message has been sent: a late script may remove a renderer whose
    // own message went out earlier, so each source is tested again. Entries keep the list order,
    // static renderers first and trees last.
    for (const VisibleSource& s : sources)
    {
        if (!StillInScene(params, s))
            continue;
        const RendererNode& node = params.renderers[s.list].nodes[s.index];
        BaseRenderer* renderer = node.renderer;
        VisibleNode entry;
        // Assigns just the TransformInfo base of the entry; the fields that VisibleNode adds are
        // filled in below.
        static_cast<TransformInfo&>(entry) = renderer->GetTransformInfo();
        entry.renderer = renderer;
        entry.layer = node.layer;
        entry.lodFade = 1.0f;
        if (node.lodMask != 0 && node.lodGroupIndex > 0 && node.lodGroupIndex < int(results.lodFades.size()))
            entry.lodFade = results.lodFades[size_t(node.lodGroupIndex)];
        results.nodes.push_back(entry);
    }
}

// The lights of the view, of each visible entry, and those whose shadows are rendered. Runs
// on the entries left after the will-render scripts, so every index names a live renderer.
void CullAllLights(Camera& camera, CullResults& results)
{
    const SceneCullingParameters& params = results.sceneCullParameters;
    // Allocated on the first lit cull and reused by later culls into the same results.
    if (!results.activeLights)
        results.activeLights.reset(new ActiveLights());
    ActiveLights& lights = *results.activeLights;
    LightCullCameraData data;
    data.eyePosition = params.eyePos;
    data.viewDirection = results.shadowCullData ? results.shadowCullData->viewDirection : Vector3f(0, 0, 1);
    data.nearDistance = camera.GetNear();
    data.farDistance = camera.GetFar();
    data.shadowDistance = results.shadowCullData ? results.shadowCullData->shadowDistance : 0.0f;
    data.cullingMask = params.cullingMask;
    data.worldToClip = params.worldToClipMatrix;
    data.cullingPlanes = params.cullingPlanes;
    data.cullingPlaneCount = params.cullingPlaneCount;
    data.shadowCullData = results.shadowCullData.get();
    CullLights(data, lights);

    results.objectLightIndices.clear();
    results.objectLightOffsets.clear();
    if (params.needsPerObjectLights)
    {
        LightmapSettings* lightmaps = GetLightmapSettings();
        const bool dual = lightmaps && lightmaps->GetLightmapsMode() == 1;
        LightProbes* probes = GetLightProbes();
        const bool probesExist = probes && probes->GetTetrahedraSize() > 0;
        // One more offset than there are nodes, so the lights of node i are the indices from
        // offsets[i] up to, but not including, offsets[i + 1]. Three nodes reached by 2, 0 and 1
        // lights give 0, 2, 2, 3.
        results.objectLightOffsets.resize_uninitialized(results.nodes.size() + 1);
        for (size_t i = 0; i < results.nodes.size(); ++i)
        {
            const VisibleNode& node = results.nodes[i];
            BaseRenderer* renderer = node.renderer;
            results.objectLightOffsets[i] = int(results.objectLightIndices.size());
            // The type test must come first, since the cast is valid only for a renderer that is
            // not intermediate.
            const bool usesProbes = renderer->GetRendererType() != kRendererIntermediate &&
                                    static_cast<Renderer*>(renderer)->GetUseLightProbes();
            // Light probes count as baked light like a lightmap does, but only if probe data
            // exists, the renderer uses it, lightmaps are not dual and the path is not the vertex
            // one.
            const bool baked = renderer->IsLightmapped() || (!dual && probesExist && usesProbes && params.renderPath != kRenderPathVertex);
            CullObjectLights(lights, node.worldAABB, node.localAABB, node.worldMatrix, node.invScale, 1u << (node.layer & 31),
                             baked, dual, results.objectLightIndices);
        }
        results.objectLightOffsets[results.nodes.size()] = int(results.objectLightIndices.size());
    }

    results.shadowCastingLights.clear();
    QualitySettings* quality = GetQualitySettingsPtr();
    const int onScreen = lights.numDirLights + lights.numSpotLights + lights.numPointLights;
    // Reset for every light before the quality test, so no index from an earlier cull survives
    // when shadows are turned off; -1 marks a light without rendered shadows.
    for (ActiveLight& light : lights.lights)
        light.shadowCasterIndex = -1;
    if (quality && quality->GetCurrent().shadows != 0)
    {
        results.shadowCastingLights.reserve(size_t(onScreen));
        // Links both ways: if only lights 0 and 3 qualify, shadowCastingLights becomes 0, 3 and
        // their shadowCasterIndex values become 0 and 1.
        for (int i = 0; i < onScreen; ++i)
        {
            ActiveLight& light = lights.lights[size_t(i)];
            if (light.hasScissorRect && light.shadowsVisible && light.light->GetShadows() != kShadowNone)
            {
                light.shadowCasterIndex = int(results.shadowCastingLights.size());
                results.shadowCastingLights.push_back(i);
            }
        }
    }
}
} // namespace

void CullScene(Camera& camera, uint32_t requestFlags, Shader* replacement, const std::string& replacementTag, CullResults& results)
{
    if (!camera.IsValidToRender())
        return;
    {
        // The message can run scripts that change or disable the camera, so its active state and
        // culling parameters are read only afterwards.
        MessageData data;
        camera.SendMessageAny(kPreCull, data);
    }
    const bool active = camera.GetGameObjectPtr() && camera.GetGameObject().IsActive() && camera.GetEnabled();
    if (!active && (requestFlags & kCullFlagForceEvenIfCameraIsNotActive) == 0)
        return;
    // Must precede PrepareCullingParameters, which copies array pointers and counts out of the
    // scene.
    if (RendererScene* scene = GetRendererScenePtr())
        scene->UpdateDirtyRenderers();
    PrepareCullingParameters(camera, requestFlags, results);
    // A shader passed by the caller wins over the camera's own. The choice has to be settled
    // before the shadow setup below, which receives the shader and its tag.
    if (replacement)
    {
        results.shaderReplace = replacement;
        results.replacementTagID = Chromaton::GetShaderTagID(replacementTag.c_str());
        results.replacementTagSet = !replacementTag.empty();
    }
    else if (Object* shader = LookupInstanceID(camera.GetReplacementShader().GetInstanceID()))
            if (Shader* own = DynamicCast<Shader>(shader))
            {
                results.shaderReplace = own;
                results.replacementTagID = Chromaton::GetShaderTagID(camera.GetReplacementTag().c_str());
                results.replacementTagSet = !camera.GetReplacementTag().empty();
            }
    // Needs the finished culling parameters, and must come before CullAllLights, which takes the
    // view direction and shadow distance from this data.
    if (requestFlags & kCullFlagNeedsLighting)
    {
        results.shadowCullData.reset(new ShadowCullData());
        SetupShadowCullData(camera, camera.GetPosition(), results.shaderReplace, results.replacementTagID, results.replacementTagSet,
                            &results.sceneCullParameters, *results.shadowCullData);
    }
    CullRenderers(results);
    if (results.sceneCullParameters.cullLights)
        CullAllLights(camera, results);
}
