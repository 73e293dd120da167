/*
 * Keeps the scene's lightmap list next to a parallel list of device texture IDs, so that a draw
 * can bind its lightmap by index without resolving references. Loading, replacing and appending
 * each end by rebuilding the IDs, and SetupLightmaps reads only those IDs. When a level is added
 * to a running one, the merge step moves the loaded renderers' indices, appends the loaded list
 * and destroys the loaded settings object.
 */
#include "Runtime/Camera/LightmapSettings.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Serialize/AwakeAfterLoadQueue.h"
#include "Runtime/ShaderLanguage/ShaderKeywords.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>

namespace
{
// Gives 0 for a reference that doesn't resolve. SetupLightmaps takes a 0 main lightmap as no
// lightmap at all, and a 0 in the other two as black.
uint32_t DeviceID(const PPtr<Texture2D>& reference)
{
    Texture2D* texture = reference.Resolve();
    return texture ? uint32_t(texture->GetDeviceTextureID()) : 0u;
}

// The result stays -1 for a name that isn't a built-in texture. SetupLightmaps indexes the texture
// array with it directly, so the names passed in must be built-in ones.
int TexEnvIndex(const char* name)
{
    int index = -1;
    IsBuiltinTexEnvParam(name, &index);
    return index;
}
} // namespace

LightmapSettings::LightmapSettings(MemLabelId label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}

// Empties the IDs together with the lightmaps, which keeps both lists the same length. The probe
// set handed over in memory isn't touched.
void LightmapSettings::Reset()
{
    LevelGameManager::Reset();
    m_LightProbes = PPtr<Quarn::ReferencedClass::LightProbes>();
    m_Lightmaps.clear();
    m_TextureIDs.clear();
    m_LightmapsMode = kDualLightmapsMode;
    m_BakedColorSpace = 0;
    m_UseDualLightmapsInForward = false;
}

void LightmapSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    LevelGameManager::AwakeAfterLoad(mode);
    // A file may list more than renderers can index (the byte 254 and 255 are "no lightmap").
    if (m_Lightmaps.size() > size_t(kMaxLightmaps))
        m_Lightmaps.resize(kMaxLightmaps);
    // Comes after the cut above, so the IDs never cover more entries than the list has.
    RebuildTextureIDs();
}

// Has to follow each change to m_Lightmaps: entry i belongs to lightmap i, and SetupLightmaps
// checks its index against this list alone.
void LightmapSettings::RebuildTextureIDs()
{
    m_TextureIDs.resize(m_Lightmaps.size());
    for (size_t i = 0; i < m_Lightmaps.size(); ++i)
    {
        const LightmapData& data = m_Lightmaps[i];
        m_TextureIDs[i] = TextureIDs{DeviceID(data.m_Lightmap), DeviceID(data.m_IndirectLightmap), DeviceID(data.m_ThirdLightmap)};
    }
}

void LightmapSettings::SetLightmaps(const std::vector<LightmapData>& lightmaps)
{
    m_Lightmaps.assign(lightmaps.begin(), lightmaps.begin() + std::min<size_t>(lightmaps.size(), kMaxLightmaps));
    RebuildTextureIDs();
}

void LightmapSettings::AppendLightmaps(const std::vector<LightmapData>& lightmaps)
{
    const int existing = int(m_Lightmaps.size());
    // The cap of 255 keeps the sum below small for an input of any size. It still exceeds the
    // limit by itself, so an oversized list is reported even when no lightmap exists yet.
    int count = int(std::min<size_t>(lightmaps.size(), size_t(kMaxLightmaps) + 1));
    if (existing + count > kMaxLightmaps)
    {
        // With 250 lightmaps present and 10 arriving, 260 exceeds 254 and 4 are kept. The message
        // still gives the full 10.
        const int kept = std::max(0, kMaxLightmaps - existing);
        ErrorString(FormatString("Can't append %i lightmaps, since that would exceed the %i lightmaps limit. Appending only %i lightmaps. "
                                 "Objects that use lightmaps past that limit won't get proper lightmaps.",
                                 int(lightmaps.size()), kMaxLightmaps, kept));
        count = kept;
    }
    if (count <= 0)
        return;
    m_Lightmaps.insert(m_Lightmaps.end(), lightmaps.begin(), lightmaps.begin() + count);
    RebuildTextureIDs();
}

template <typename TransferFunction>
void LightmapSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Remapping deals with object references alone, so it walks the existing entries in place and
    // leaves out the plain fields.
    if constexpr (TransferFunction::kKind == TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_LightProbes, "m_LightProbes");
        for (LightmapData& data : m_Lightmaps)
        {
            transfer.Transfer(data.m_Lightmap, "m_Lightmap");
            transfer.Transfer(data.m_IndirectLightmap, "m_IndirectLightmap");
        }
    }
    else
    {
        transfer.Transfer(m_LightProbes, "m_LightProbes");
        transfer.Transfer(m_Lightmaps, "m_Lightmaps");
        transfer.Transfer(m_LightmapsMode, "m_LightmapsMode");
        transfer.Transfer(m_BakedColorSpace, "m_BakedColorSpace");
        // The flag travels as one byte under the type name "bool" and is followed by alignment.
        // Reading and writing share this sequence of calls, so reordering them changes the stored
        // layout.
        uint8_t dual = m_UseDualLightmapsInForward ? 1 : 0;
        transfer.TransferWithTypeString(dual, "m_UseDualLightmapsInForward", "bool");
        transfer.Align();
        if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
            m_UseDualLightmapsInForward = dual != 0;
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(LightmapSettings)

const char* GetLightmapsModeName(int mode)
{
    static const char* const kNames[] = {"Single Lightmaps", "Dual Lightmaps", "Directional Lightmaps", "RNM"};
    return mode >= 0 && mode < 4 ? kNames[mode] : "Unknown";
}

LightmapSettings* GetLightmapSettings() { return DynamicCast<LightmapSettings>(GetGlobalManagerPointer(kLightmapSettings)); }

LightProbes* GetLightProbes()
{
    LightmapSettings* settings = GetLightmapSettings();
    return settings ? settings->GetLightProbes() : nullptr;
}

// Each keyword pair is switched together, so exactly one of its two variants is on whichever path
// is taken. A negative index, an index past the list (254 and 255 always are) and an unresolved
// lightmap all end in the off variants.
bool SetupLightmaps(LightmapSettings* settings, int lightmapIndex, const Vector4f& st, bool setMatrix)
{
    ShaderKeywordSet& keywords = GetGlobalKeywordSet();
    const LightmapSettings::TextureIDs* ids = nullptr;
    if (settings && lightmapIndex >= 0 && size_t(lightmapIndex) < settings->GetLightmapTextureIDs().size())
        ids = &settings->GetLightmapTextureIDs()[lightmapIndex];
    if (!ids || ids->lightmap == 0)
    {
        keywords.Enable(kKeywordLightmapOff);
        keywords.Disable(kKeywordLightmapOn);
        keywords.Enable(kKeywordDirLightmapOff);
        keywords.Disable(kKeywordDirLightmapOn);
        return false;
    }

    keywords.Enable(kKeywordLightmapOn);
    keywords.Disable(kKeywordLightmapOff);
    const bool directional = settings->GetLightmapsMode() == kDirectionalLightmapsMode;
    keywords.Enable(directional ? kKeywordDirLightmapOn : kKeywordDirLightmapOff);
    keywords.Disable(directional ? kKeywordDirLightmapOff : kKeywordDirLightmapOn);

    // The keywords are already chosen here, so the answer is true even though nothing can be bound
    // without a device.
    if (!IsGfxDeviceCreated())
        return true;
    static const int kLightmapTex = TexEnvIndex("quarn_Lightmap");
    static const int kIndirectTex = TexEnvIndex("quarn_LightmapInd");
    static const int kThirdTex = TexEnvIndex("quarn_LightmapThird");
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    const uint32_t black = uint32_t(GetBuiltinBlackTextureID());
    values.texEnvs[kLightmapTex].SetTexture(TextureID(ids->lightmap), kTexDim2D, nullptr, nullptr);
    // Black replaces an absent indirect or third texture; otherwise the slot would keep the one
    // bound for an earlier draw.
    values.texEnvs[kIndirectTex].SetTexture(TextureID(ids->indirect ? ids->indirect : black), kTexDim2D, nullptr, nullptr);
    values.texEnvs[kThirdTex].SetTexture(TextureID(ids->third ? ids->third : black), kTexDim2D, nullptr, nullptr);
    values.SetVectorParam(kShaderVecLightmapST, st.x, st.y, st.z, st.w);
    if (setMatrix)
    {
        Matrix4x4f matrix;
        matrix.Get(0, 0) = st.x;
        matrix.Get(1, 1) = st.y;
        matrix.Get(0, 3) = st.z;
        matrix.Get(1, 3) = st.w;
        values.SetMatrixParam(kShaderMatLightmapMatrix, matrix.GetPtr());
    }
    return true;
}

void MergeAdditiveLightmaps(AwakeAfterLoadQueue& queue)
{
    LightmapSettings* loaded = nullptr;
    // The first settings object among the loaded managers is the one merged.
    for (const AwakeAfterLoadQueue::Item& item : queue.GetQueue(AwakeAfterLoadQueue::kManagersQueue))
    {
        if (item.object && item.classID == LightmapSettings::kClassID)
        {
            loaded = static_cast<LightmapSettings*>(item.object);
            break;
        }
    }
    if (!loaded)
        return;
    LightmapSettings* current = GetLightmapSettings();
    if (current && current != loaded && !loaded->GetLightmaps().empty())
    {
        if (loaded->GetLightmapsMode() != current->GetLightmapsMode())
        {
            const char* kept = GetLightmapsModeName(current->GetLightmapsMode());
            WarningString(FormatString("The loaded level has a different lightmaps mode than the current one. Current: %s. Loaded: %s. Will use: %s.",
                                       kept, GetLightmapsModeName(loaded->GetLightmapsMode()), kept));
        }
        // The loaded renderers index the loaded list, which lands after the current one.
        const int offset = int(current->GetLightmaps().size());
        // The shift uses the list's length before the append. With 3 lightmaps present, a loaded
        // index 1 becomes 4, which is where its lightmap lands; with none present the indices
        // already fit.
        if (offset > 0)
        {
            for (const AwakeAfterLoadQueue::Item& item : queue.GetQueue(AwakeAfterLoadQueue::kGameObjectAndComponentQueue))
            {
                // The class check is what makes the static casts below valid. Renderers without a
                // lightmap keep their index, since a shifted "none" value would no longer mean
                // none.
                if (!item.object || !IsDerivedFromClassID(item.classID, Renderer::kClassID))
                    continue;
                Renderer* renderer = static_cast<Renderer*>(static_cast<Quarn::Component*>(item.object));
                if (renderer->IsLightmapped())
                    renderer->SetLightmapIndex(renderer->GetLightmapIndex() + offset);
            }
        }
        current->AppendLightmaps(loaded->GetLightmaps());
    }
    // Runs even when nothing was appended, so a single settings object remains. The comparison
    // protects the current one from destroying itself.
    if (loaded != current)
        DestroyObjectChecked(loaded, false);
}

// Installs the merge function for additive loading and, in the last callback, takes it out again.
void RegisterClassCallbacks_LightmapSettings()
{
    RegisterClassCallbacks(
        LightmapSettings::kClassID, [] { RegisterObjectClass<LightmapSettings>(); }, [] { SetAdditiveLightmapMergeFunction(MergeAdditiveLightmaps); },
        nullptr, [] { SetAdditiveLightmapMergeFunction(nullptr); });
}
