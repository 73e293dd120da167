/*
 * Blends a terrain's splat layers into the base map and keeps the alpha textures that hold their
 * weights. BuildBaseMap picks a mip of each splat texture, has GatherAlphamaps unpack the weights
 * into bytes, then adds up weighted texels pixel by pixel and rebuilds the mipmaps.
 * GatherAlphamaps may change the alphamap resolution, so the blend reads that value only after it.
 * Bad or missing splat and alpha textures are logged and replaced by white or zero data instead of
 * stopping the build.
 */
#include "Runtime/Terrain/SplatDatabase.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/PixelFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Terrain/TerrainData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace
{
std::string Format(const char* pattern, int value)
{
    char text[256];
    std::snprintf(text, sizeof(text), pattern, value);
    return text;
}

// Adding 0.5 rounds to nearest instead of down: 0.5 becomes 127.5 + 0.5 = 128.
uint8_t ToByte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

Texture2D* ResolveTextureThreadSafe(const PPtr<Texture2D>& reference)
{
    Object* object = ResolveInstanceIDThreadSafe(reference.GetInstanceID());
    return object && IsDerivedFromClassID(object->GetCachedClassID(), Texture2D::kClassID) ? static_cast<Texture2D*>(object) : nullptr;
}

// One splat while the base map is computed: 16.16 fixed-point positions over the splat
// texture's chosen mip level.
struct SplatSampler
{
    // A mask is (size << 16) - 1, so an AND wraps a position back into the texture. The defaults
    // of 0 hold a sampler without a texture at texel 0.
    uint32_t xMask = 0, yMask = 0;
    uint32_t xStep = 0, yStep = 0;
    uint32_t xPosition = 0, yPosition = 0, xStart = 0;
    size_t rowOffset = 0;
    int width = 1;
    dynamic_array<ColorRGBA32> texels{kMemTempAlloc};
};
} // namespace

SplatDatabase::SplatDatabase(TerrainData* owner) : m_Owner(owner) {}

SplatDatabase::~SplatDatabase()
{
    // The base map is owned here and dies with the database; the alpha textures are references and
    // are left alone.
    if (m_BaseMap)
        DestroySingleObject(m_BaseMap);
    m_BaseMap = nullptr;
}

void SplatDatabase::GrowAlphaTexturesToSplatCount()
{
    // Rounds up: 4 splats need 1 texture, 5 need 2. A longer list is not cut, so entries past the
    // splats can remain.
    const size_t needed = (m_Splats.size() + 3) / 4;
    if (m_AlphaTextures.size() < needed)
        m_AlphaTextures.resize_initialized(needed);
}

Texture2D* SplatDatabase::GetAlphaTexture(int index) const
{
    return index >= 0 && size_t(index) < m_AlphaTextures.size() ? m_AlphaTextures[size_t(index)].Resolve() : nullptr;
}

void FillTextureWithColor(Texture2D& texture, const ColorRGBAf& color)
{
    ImageReference image;
    if (!texture.GetImageReference(image, 0, 0))
    {
        ErrorString("Unable to retrieve image reference");
        return;
    }
    // ARGB32 stores alpha first in memory, so the bytes are not in the order of ColorRGBAf: (1, 0,
    // 0, 0) is written as 0, 255, 0, 0.
    const uint8_t bytes[4] = {ToByte(color.a), ToByte(color.r), ToByte(color.g), ToByte(color.b)};
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        uint8_t* row = image.GetRowPtr(y);
        for (int x = 0; x < image.GetWidth(); ++x)
            std::copy(bytes, bytes + 4, row + x * 4);
    }
    texture.ApplyWithMipmaps();
}

Texture2D* SplatDatabase::CreateAlphaTexture(const ColorRGBAf& color)
{
    auto* texture = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (!texture)
        return nullptr;
    texture->Reset();
    texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // The size has to be set before the fill, which writes to mip 0 as it then is. A stored
    // resolution of 0 becomes 1 x 1.
    const int r = std::clamp(m_AlphamapResolution, 1, 4096);
    texture->Resize(r, r, kTexFormatARGB32, true);
    texture->SetWrapMode(kTexWrapClamp);
    FillTextureWithColor(*texture, color);
    texture->SetName(Format("SplatAlpha %u", int(m_AlphaTextures.size())).c_str());
    return texture;
}

void SplatDatabase::CreateMissingAlphaTextures(int awakeMode)
{
    if (awakeMode & 2)
        return;
    GrowAlphaTexturesToSplatCount();
    const size_t n = (m_Splats.size() + 3) / 4;
    for (size_t i = 0; i < n; ++i)
    {
        if (m_AlphaTextures[i].Resolve())
            continue;
        // Red is the weight of the first splat, so a new texture 0 shows splat 0 at full weight
        // everywhere; later textures start at 0 and add nothing.
        Texture2D* texture = CreateAlphaTexture(i == 0 ? ColorRGBAf(1, 0, 0, 0) : ColorRGBAf(0, 0, 0, 0));
        m_AlphaTextures[i] = texture;
    }
    m_BaseMapDirty = true;
}

void SplatDatabase::GatherAlphamaps(dynamic_array<uint8_t>& weights)
{
    const int ownerID = m_Owner ? m_Owner->GetInstanceID() : 0;
    for (size_t i = 0; i < m_AlphaTextures.size(); ++i)
    {
        Texture2D* texture = ResolveTextureThreadSafe(m_AlphaTextures[i]);
        if (!texture)
            ErrorStringInstanceID(Format("splatdatabase alphamap %d is null", int(i)).c_str(), ownerID);
        else if (texture->GetPixelWidth() != m_AlphamapResolution)
        {
            // Texture 0 decides the resolution and the others are compared with the result: with
            // 512 stored and a 256 texture 0, the resolution becomes 256, and a 512 texture 1 is
            // reported here and weighs 0 below.
            if (i == 0)
            {
                WarningStringInstanceID(Format("splatdatabase alphamap %d texture size doesn't match alphamap resolution setting: please "
                                               "resave the terrain asset.",
                                               0)
                                            .c_str(),
                                        ownerID);
                m_AlphamapResolution = texture->GetPixelWidth();
            }
            else
                ErrorStringInstanceID(Format("splatdatabase alphamap %d texture size doesn't match to other alphamap textures.", int(i)).c_str(),
                                      ownerID);
        }
    }
    const size_t r = size_t(std::max(m_AlphamapResolution, 0));
    const size_t n = m_Splats.size();
    weights.resize_initialized(r * r * n, 0);
    if (r == 0 || n == 0)
        return;
    const size_t groups = (n + 3) / 4;
    dynamic_array<ColorRGBA32> texels(kMemTempAlloc);
    for (size_t i = 0; i < groups; ++i)
    {
        Texture2D* texture = i < m_AlphaTextures.size() ? ResolveTextureThreadSafe(m_AlphaTextures[i]) : nullptr;
        const bool valid = texture && size_t(texture->GetPixelWidth()) == r && size_t(texture->GetPixelHeight()) == r;
        texels.resize_initialized(r * r, ColorRGBA32(0, 0, 0, 0));
        // A texture of another size is refused before GetPixels32, because the buffer has room for
        // r x r pixels only.
        if (!valid || !texture->GetPixels32(0, texels.data()))
        {
            ErrorStringInstanceID(Format("splatdatabase alphamap %d is invalid", int(i)).c_str(), ownerID);
            std::fill(texels.begin(), texels.end(), ColorRGBA32(0, 0, 0, 0));
        }
        const size_t channels = std::min<size_t>(4, n - 4 * i);
        for (size_t p = 0; p < r * r; ++p)
        {
            const uint8_t bytes[4] = {texels[p].r, texels[p].g, texels[p].b, texels[p].a};
            // With n = 6, the weight of splat 5 (i = 1, c = 1) at pixel 10 lands at 10 x 6 + 4 + 1
            // = 65.
            for (size_t c = 0; c < channels; ++c)
                weights[p * n + 4 * i + c] = bytes[c];
        }
    }
}

void SplatDatabase::BuildBaseMap(bool upload)
{
    const int ownerID = m_Owner ? m_Owner->GetInstanceID() : 0;
    const int b = std::clamp(m_BaseMapResolution, 1, 4096);
    if (!m_BaseMap)
    {
        m_BaseMap = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // Returning here leaves the dirty flag as it was, so a pending rebuild is tried again at
        // the next update.
        if (!m_BaseMap)
            return;
        m_BaseMap->Reset();
        m_BaseMap->Allocate(b, b, kTexFormatRGBA32, kTextureOptionMipmaps | kTextureOptionKeepBuffer, 1, 0);
    }
    else if (m_BaseMap->GetPixelWidth() != b || m_BaseMap->GetPixelHeight() != b || m_BaseMap->GetTextureFormat() != kTexFormatRGBA32 ||
             !m_BaseMap->HasMipmaps())
        m_BaseMap->Resize(b, b, kTexFormatRGBA32, true);

    const Vector3f size = m_Owner ? m_Owner->GetHeightmap().GetSize() : Vector3f(1, 1, 1);
    const size_t n = m_Splats.size();
    std::vector<SplatSampler> samplers(n);
    bool srgb = false;
    for (size_t s = 0; s < n; ++s)
    {
        SplatSampler& sampler = samplers[s];
        const SplatPrototype& splat = m_Splats[s];
        Texture2D* texture = ResolveTextureThreadSafe(splat.texture);
        if (!texture)
        {
            ErrorStringInstanceID(Format("Terrain splat %d is null.", int(s)).c_str(), ownerID);
            // With steps and masks left at 0, each pixel reads this one white texel, so the layer
            // adds white by its weight.
            sampler.texels.resize_initialized(1, ColorRGBA32(255, 255, 255, 255));
            continue;
        }
        srgb = srgb || texture->GetColorSpace() != 0;
        const float nx = size.x / splat.tileSize.x, nz = size.z / splat.tileSize.y;
        // One tile's size in base map pixels. A 1000-unit terrain with 10-unit tiles has nx = 100,
        // so at b = 512 a tile covers int(5.12) = 5 pixels.
        const int px = std::max(1, int(float(b) / nx)), pz = std::max(1, int(float(b) / nz));
        const int w0 = texture->GetPixelWidth(), h0 = texture->GetPixelHeight();
        // Integer ratio below 1 (or a log past the int range) means mip 0.
        const int64_t ratio = (int64_t(w0) * h0) / (int64_t(px) * pz);
        // Half the log of the area ratio is the log of the side ratio. For that 5 x 5 tile and a
        // 512 x 512 texture the ratio is 262144 / 25 = 10485, half its log2 is about 6.7, and mip
        // 6 (8 x 8) is read.
        int mip = ratio >= 1 ? int(0.5 * std::log2(float(ratio))) : 0;
        mip = std::clamp(mip, 0, std::max(0, texture->CountMipmaps() - 1));
        const int block = GetTextureFormatBlockDimension(texture->GetTextureFormat());
        const int w = std::max(w0 >> mip, block), h = std::max(h0 >> mip, block);
        sampler.texels.resize_initialized(size_t(w) * size_t(h), ColorRGBA32(0, 0, 0, 0));
        if (!texture->GetPixels32(mip, sampler.texels.data()))
        {
            std::fill(sampler.texels.begin(), sampler.texels.end(), ColorRGBA32(0, 0, 0, 0));
            ErrorStringInstanceID("Failed to get pixels of splat texture", ownerID);
        }
        sampler.width = w;
        sampler.xMask = (uint32_t(w) << 16) - 1;
        sampler.yMask = (uint32_t(h) << 16) - 1;
        // Texels advanced per base map pixel: 100 x 8 / 512 = 1.5625, or 102400 in 16.16. Going
        // through int64_t keeps negative values defined; they wrap modulo 2^32 and the mask then
        // brings them into the texture.
        sampler.xStep = uint32_t(int64_t(nx * float(w) / float(b) * 65536.0f));
        sampler.yStep = uint32_t(int64_t(nz * float(h) / float(b) * 65536.0f));
        sampler.xStart = uint32_t(int64_t(splat.tileOffset.x / size.x * nx * float(w) * 65536.0f));
        // Half a step moves the first sample to the middle of the pixel. The signed cast keeps a
        // negative step negative when it is halved.
        sampler.yPosition = (uint32_t(int64_t(splat.tileOffset.y / size.z * nz * float(h) * 65536.0f)) + uint32_t(int32_t(sampler.yStep) / 2)) &
                            sampler.yMask;
    }
    m_BaseMap->SetSRGBFlag(srgb ? 1 : 0);

    ImageReference image;
    m_BaseMap->GetImageReference(image, 0, 0);
    if (n == 0)
    {
        for (int y = 0; y < image.GetHeight(); ++y)
            std::fill(image.GetRowPtr(y), image.GetRowPtr(y) + size_t(image.GetWidth()) * 4, uint8_t(255));
    }
    else
    {
        dynamic_array<uint8_t> weights(kMemDynamicArray);
        GatherAlphamaps(weights);
        const uint32_t r = uint32_t(std::max(m_AlphamapResolution, 1));
        // Weights the alpha textures do not cover (missing or smaller ones) weigh nothing.
        if (weights.size() < size_t(r) * r * n)
            weights.resize_initialized(size_t(r) * r * n, 0);
        // Alphamap pixels per base map pixel in 16.16: 512 over 1024 gives 32768, so two
        // neighbouring pixels share one weight. The division rounds down, which keeps the index
        // below r.
        const uint32_t a = (r << 16) / uint32_t(b);
        uint32_t ay = 0;
        for (int y = 0; y < b && y < image.GetHeight(); ++y, ay += a)
        {
            for (SplatSampler& sampler : samplers)
            {
                sampler.xPosition = (sampler.xStart + uint32_t(int32_t(sampler.xStep) / 2)) & sampler.xMask;
                sampler.rowOffset = size_t(sampler.yPosition >> 16) * size_t(sampler.width);
            }
            uint8_t* row = image.GetRowPtr(y);
            const size_t weightRow = size_t(ay >> 16) * r;
            uint32_t ax = 0;
            for (int x = 0; x < b; ++x, ax += a)
            {
                const uint8_t* w = weights.data() + (weightRow + (ax >> 16)) * n;
                uint32_t red = 0, green = 0, blue = 0;
                for (size_t s = 0; s < n; ++s)
                {
                    SplatSampler& sampler = samplers[s];
                    const size_t at = std::min(sampler.rowOffset + (sampler.xPosition >> 16), sampler.texels.size() - 1);
                    const ColorRGBA32 t = sampler.texels[at];
                    const uint32_t omega = w[s];
                    // Shifting by 8 divides by 256, not 255, so full weight on a white texel gives
                    // 65025 >> 8 = 254.
                    red += (omega * t.r) >> 8;
                    green += (omega * t.g) >> 8;
                    blue += (omega * t.b) >> 8;
                    sampler.xPosition = (sampler.xPosition + sampler.xStep) & sampler.xMask;
                }
                // Each channel saturates: weights that add up past 255 do not spill into the next.
                row[x * 4 + 0] = uint8_t(std::min<uint32_t>(red, 255));
                row[x * 4 + 1] = uint8_t(std::min<uint32_t>(green, 255));
                row[x * 4 + 2] = uint8_t(std::min<uint32_t>(blue, 255));
                row[x * 4 + 3] = 0;
            }
            for (SplatSampler& sampler : samplers)
                sampler.yPosition = (sampler.yPosition + sampler.yStep) & sampler.yMask;
        }
    }
    m_BaseMap->GenerateMipmaps();
    // A build on the loading thread has to pass false, since the upload belongs to the main
    // thread. The dirty flag is cleared either way, so UpdateBaseMapIfDirty will not make up for
    // it: UploadBaseMap must be called.
    if (upload)
        UploadBaseMap();
    m_BaseMapDirty = false;
}

void SplatDatabase::UploadBaseMap()
{
    if (!m_BaseMap)
        return;
    m_BaseMap->SetHideFlags(13);
    // Clamping keeps filtering at the terrain's border from mixing in the opposite edge.
    m_BaseMap->SetWrapMode(kTexWrapClamp);
    m_BaseMap->AwakeAfterLoad(kDefaultAwakeFromLoad);
}

bool SplatDatabase::UpdateBaseMapIfDirty()
{
    if (!m_BaseMapDirty)
        return false;
    BuildBaseMap(true);
    return true;
}
