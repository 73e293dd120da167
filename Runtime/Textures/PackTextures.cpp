/*
 * Packs a list of textures into one atlas and reports where each landed as a normalized rectangle.
 * PackTextures folds repeated textures together and hands the distinct ones to PackUniqueTextures,
 * which picks the atlas format, finds a size by trial placement in a tree of AtlasNode rectangles,
 * and then copies the pixels. Placement comes wholly before allocation, because a failed attempt
 * can still change the atlas size, the packed sizes and the format. Block-compressed atlases
 * receive whole 4x4 blocks, others a blit that can rescale.
 */
#include "Runtime/Textures/PackTextures.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Finds room for w x h texels plus padding by splitting free rectangles in two, and returns the
// leaf taken or null. Inserting 30x20 with padding 2 into a free 64x64 leaf cuts off a 64x22 strip
// first (44 spare rows against 34 spare columns), then a 32x22 leaf from that strip, which is
// taken. The remainders, 64x42 and 32x22, stay free for later calls.
AtlasNode* AtlasNode::Insert(float w, float h, int padding, bool alignTo4)
{
    if (child[0])
    {
        if (AtlasNode* leaf = child[0]->Insert(w, h, padding, alignTo4))
            return leaf;
        return child[1]->Insert(w, h, padding, alignTo4);
    }
    const float p = float(padding);
    // Padding counts once per axis, with half a texel of tolerance: a width of 30 with padding 2
    // needs a node at least 31.5 wide.
    if (used || width - p + 0.5f < w || height - p + 0.5f < h)
        return nullptr;
    const float dw = width - w, dh = height - h;
    // A surplus this small is not worth a split, so the leaf can be larger than the request and
    // the copy has to limit itself to the packed size. With alignTo4, a surplus under 4 is less
    // than a block.
    if ((dw <= 2.0f * p && dh <= 2.0f * p) || (alignTo4 && dw < 4.0f && dh < 4.0f))
    {
        used = true;
        return this;
    }
    child[0] = std::make_unique<AtlasNode>();
    child[1] = std::make_unique<AtlasNode>();
    auto cut = [alignTo4](float v) {
        int c = int(v);
        return alignTo4 ? (c + 3) & ~3 : c;
    };
    auto set = [](AtlasNode& n, float nx, float ny, float nw, float nh) {
        n.x = nx;
        n.y = ny;
        n.width = nw;
        n.height = nh;
    };
    // Cutting across the axis with more spare room leaves the larger remainder in one piece.
    if (dw > dh)
    {
        // The second child starts on a block boundary when alignTo4 is set: w + p = 30 puts it at
        // offset 32. If rounding passes the node's edge, its width turns negative and it rejects
        // what is offered to it.
        const float split = float(cut(w + p));
        set(*child[0], x, y, w + p, height);
        set(*child[1], x + split, y, width - split, height);
    }
    else
    {
        const float split = float(cut(h + p));
        set(*child[0], x, y, width, h + p);
        set(*child[1], x, y + split, width, height - split);
    }
    // The first child was cut to fit, so this succeeds after at most one more split, along the
    // other axis.
    return child[0]->Insert(w, h, padding, alignTo4);
}

// Frees the subtree, which invalidates leaf pointers handed out earlier. The node's own rectangle
// stays, so the caller sets it for the next attempt.
void AtlasNode::Reset()
{
    child[0].reset();
    child[1].reset();
    used = false;
}

namespace
{
enum AtlasFormat
{
    kAtlasARGB32 = 0,
    kAtlasDXT1 = 1,
    kAtlasDXT5 = 2,
};

// One distinct texture during packing. The pointers are borrowed: `leaf` points into the placement
// tree and holds until its root is reset, `rect` points into the caller's result array.
struct Packed
{
    Texture2D* texture = nullptr;
    int width = 0, height = 0; // packing size, possibly reduced
    bool mipmaps = false;
    AtlasNode* leaf = nullptr;
    Rectf* rect = nullptr;
};

// Halves a side until it fits, but goes no further once it is 9 or less: 100 with a maximum of 32
// gives 50, then 25. `reduced` is set only when a halving happened, and is otherwise left as it
// was.
int HalvedToFit(int side, int maximum, bool& reduced)
{
    if (side > maximum && side >= 5)
        while (side > maximum && side > 9)
        {
            side /= 2;
            reduced = true;
        }
    return side;
}

// The smallest power of two at or above v (1 for v of 0 or less).
int PowerOfTwoAtLeast(long long v)
{
    int p = 1;
    while (p < v && p < (1 << 30))
        p <<= 1;
    return p;
}

// Rounds down: 10 gives 3.
int IntegerSquareRoot(long long v)
{
    long long r = 0;
    while ((r + 1) * (r + 1) <= v)
        ++r;
    return int(r);
}

// Level `level` of a chain starting at w x h, each side halved with a minimum of 4 (blocks).
int BlockSide(int side, int level) { return std::max(4, side >> std::min(level, 30)); }

// Copies a texture's blocks into its leaf, level by level, without decoding. It relies on the
// format choice in PackUniqueTextures: a DXT1 atlas has DXT1 sources only, and a DXT5 atlas has
// DXT5 or DXT1 ones.
void CopyCompressed(Texture2D& atlas, int format, const Packed& p)
{
    const uint8_t* source = p.texture->GetRawImageData();
    if (!source)
    {
        ErrorString(FormatString("Could not read texture data for texture '%s'. Make sure that Read/Write access is enabled in the texture "
                           "importer advanced settings\n",
                           p.texture->GetName())
                        .c_str());
        return;
    }
    const int atlasFormat = format == kAtlasDXT1 ? kTexFormatDXT1 : kTexFormatDXT5;
    const int blockBytes = atlasFormat == kTexFormatDXT1 ? 8 : 16;
    const int sourceFormat = p.texture->GetTextureFormat();
    const int levels = std::min(p.texture->CountMipmaps(), atlas.CountMipmaps());
    uint8_t* atlasData = atlas.GetRawImageData();
    int x = int(p.leaf->x), y = int(p.leaf->y);
    int leafWidth = int(p.leaf->width), leafHeight = int(p.leaf->height);
    for (int level = 0; level < levels; ++level)
    {
        const int atlasWidth = BlockSide(atlas.GetPixelWidth(), level);
        const int sourceWidth = BlockSide(p.texture->GetPixelWidth(), level);
        const int sourceHeight = BlockSide(p.texture->GetPixelHeight(), level);
        // Texel positions become block positions: x 8, y 4 in a DXT1 atlas 64 wide is block 1 * 16
        // + 2 = 18, byte 144.
        uint8_t* destination = atlasData + size_t((y / 4) * (atlasWidth / 4) + x / 4) * size_t(blockBytes);
        if (sourceFormat == atlasFormat)
            CopyCompressedBlockRows(atlasFormat, source, sourceWidth, sourceHeight, destination, atlasWidth, 0, false);
        else if (sourceFormat == kTexFormatDXT1 && atlasFormat == kTexFormatDXT5)
            ExpandDXT1ToDXT5(source, sourceWidth, sourceHeight, destination, atlasWidth);
        // The next level would halve the leaf below one 4x4 block.
        if (leafWidth < 8 || leafHeight < 8)
            break;
        source += CalculateImageSize(sourceWidth, sourceHeight, sourceFormat);
        atlasData += CalculateImageSize(atlasWidth, BlockSide(atlas.GetPixelHeight(), level), atlasFormat);
        x /= 2;
        y /= 2;
        leafWidth /= 2;
        leafHeight /= 2;
        // Blocks can only start at multiples of 4: a leaf at x 8 has a second level at 4, but a
        // third would fall at 2.
        if (x % 4 != 0 || y % 4 != 0)
            break;
    }
}

// Draws a texture into its leaf level by level, rescaling when the packed size differs from the
// real one. `scratch` is shared between calls to hold decoded pixels.
void BlitUncompressed(Texture2D& atlas, const Packed& p, int padding, Image& scratch)
{
    int x = int(p.leaf->x), y = int(p.leaf->y);
    // Leaves the padding strip at the leaf's far edges untouched, and keeps at least one texel.
    int width = std::min(p.width, std::max(1, int(p.leaf->width) - padding));
    int height = std::min(p.height, std::max(1, int(p.leaf->height) - padding));
    int sourceWidth = p.texture->GetPixelWidth(), sourceHeight = p.texture->GetPixelHeight();
    const int levels = std::min(atlas.CountMipmaps(), p.texture->CountMipmaps());
    for (int level = 0; level < levels; ++level)
    {
        ImageReference atlasLevel;
        if (!atlas.GetImageReference(atlasLevel, 0, level))
            break;
        ImageReference region = ImageReference::ClipImage(atlasLevel, x, y, width, height);
        ImageReference source;
        if (!p.texture->GetImageReference(source, 0, level))
        {
            // Not viewable as an image (compressed): decoded into a scratch image of this size.
            scratch.SetImage(sourceWidth, sourceHeight, kTexFormatRGBA32, false);
            p.texture->CopyImageOut(scratch, 0);
            source = scratch;
        }
        if (region.GetImageData() && source.GetImageData())
        {
            const bool same = source.GetWidth() == region.GetWidth() && source.GetHeight() == region.GetHeight();
            ImageReference::BlitImage(region, source, same ? kBlitNoScale : kBlitBilinearScale);
        }
        x /= 2;
        y /= 2;
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        sourceWidth = std::max(1, sourceWidth / 2);
        sourceHeight = std::max(1, sourceHeight / 2);
    }
}

// Packs distinct, non-null textures and fills their rectangles. False means that they did not fit
// even after 100 rounds of shrinking, or that the atlas could not be allocated.
bool PackUniqueTextures(Texture2D& atlas, int maxAtlasSize, std::vector<Packed>& textures, int padding, int allocationOptions)
{
    const int maximum = std::max(maxAtlasSize, 8);
    int format = kAtlasDXT1;
    bool anyMipmaps = false, allMipmaps = true;
    for (Packed& p : textures)
    {
        bool reduced = false;
        p.width = HalvedToFit(p.texture->GetPixelWidth(), maximum, reduced);
        p.height = HalvedToFit(p.texture->GetPixelHeight(), maximum, reduced);
        // Compressed blocks are copied as they are, so a texture that changes size forces an
        // uncompressed atlas. No later texture turns ARGB32 back into a compressed format.
        if (reduced)
            format = kAtlasARGB32;
        const int textureFormat = p.texture->GetTextureFormat();
        if (textureFormat == kTexFormatDXT5)
            format = format == kAtlasDXT1 ? kAtlasDXT5 : format;
        else if (textureFormat != kTexFormatDXT1)
            format = kAtlasARGB32;
        p.mipmaps = p.texture->HasMipmaps();
        anyMipmaps = anyMipmaps || p.mipmaps;
        allMipmaps = allMipmaps && p.mipmaps;
    }
    // With mipmaps on some textures only, the copied blocks could not fill the atlas's lower
    // levels for the rest.
    if (anyMipmaps && !allMipmaps)
        format = kAtlasARGB32;

    // Largest first; equal areas keep their input order.
    std::vector<Packed*> order;
    for (Packed& p : textures)
        order.push_back(&p);
    std::stable_sort(order.begin(), order.end(),
                     [](const Packed* a, const Packed* b) { return (long long)a->width * a->height > (long long)b->width * b->height; });

    long long area = 0;
    for (const Packed* p : order)
        area += (long long)p->width * p->height;
    // First guess from the bare area, without padding: three 64x64 textures cover 12288 texels,
    // the root is 110, so the width is 128; 12288 / 128 = 96 makes the height 128 too.
    int width = std::min(maximum, PowerOfTwoAtLeast(IntegerSquareRoot(area)));
    int height = std::min(maximum, PowerOfTwoAtLeast(area / width));

    AtlasNode root;
    for (int shrinks = 0;;)
    {
        // A new size or new packed sizes make earlier placements useless, so each attempt starts
        // with an empty tree.
        root.Reset();
        root.x = root.y = 0.0f;
        root.width = float(width);
        root.height = float(height);
        bool placed = true;
        for (Packed* p : order)
            if (!(p->leaf = root.Insert(float(p->width), float(p->height), padding, format != kAtlasARGB32)))
            {
                placed = false;
                break;
            }
        if (placed)
            break;
        // The atlas grows before anything shrinks, the shorter side first: 128x128, 128x256,
        // 256x256. At the maximum, textures lose a quarter of each side per round (100x60 becomes
        // 75x45), except those with a side under 5.
        if (width == maximum && height == maximum)
        {
            if (shrinks == 100)
                return false;
            ++shrinks;
            for (Packed* p : order)
                if (p->width >= 5 && p->height >= 5)
                {
                    p->width = p->width * 3 / 4;
                    p->height = p->height * 3 / 4;
                }
            format = kAtlasARGB32;
        }
        else if (width == maximum)
            height = std::min(height * 2, maximum);
        else if (height == maximum)
            width = std::min(width * 2, maximum);
        else if (width >= height)
            height = std::min(height * 2, maximum);
        else
            width = std::min(width * 2, maximum);
    }

    const float w = float(width), h = float(height);
    for (Packed* p : order)
    {
        // The rectangle covers the packed size without padding: 64 texels at x 128 in an atlas 256
        // wide give x 0.5 and width 0.25.
        const float x = p->leaf->x, y = p->leaf->y;
        *p->rect = Rectf(x / w, y / h, (x + float(p->width)) / w - x / w, (y + float(p->height)) / h - y / h);
    }

    const int textureFormat = format == kAtlasDXT1 ? kTexFormatDXT1 : format == kAtlasDXT5 ? kTexFormatDXT5 : kTexFormatARGB32;
    if (!atlas.Allocate(width, height, textureFormat, (anyMipmaps ? kTextureOptionMipmaps : 0) | allocationOptions, 1, 0))
        return false;
    // Padding and unused space are not written by the copies, so they are zeroed here.
    if (uint8_t* data = atlas.GetRawImageData())
        std::memset(data, 0, size_t(atlas.GetImageSize()));
    Image scratch;
    for (Packed* p : order)
        if (format != kAtlasARGB32)
            CopyCompressed(atlas, format, *p);
        else
            BlitUncompressed(atlas, *p, padding, scratch);
    return true;
}
} // namespace

// Null entries get an empty rectangle and repeated textures share one. On false, the rectangles of
// the non-null entries are not written. When there is nothing to pack, the atlas is not
// reallocated, yet `apply` still takes effect.
bool PackTextures(Texture2D& atlas, int maxAtlasSize, int count, Texture2D* const* textures, Rectf* outRects, int padding, bool apply,
                  bool makeNoLongerReadable)
{
    maxAtlasSize = std::min(maxAtlasSize, gGraphicsCaps.maxTextureSize);
    std::vector<Packed> unique;
    std::vector<int> uniqueOf(size_t(std::max(count, 0)), -1);
    std::vector<Rectf> uniqueRects;
    for (int i = 0; i < count; ++i)
    {
        if (!textures[i])
        {
            outRects[i] = Rectf(0, 0, 0, 0);
            continue;
        }
        int found = -1;
        for (size_t u = 0; u < unique.size() && found < 0; ++u)
            if (unique[u].texture == textures[i])
                found = int(u);
        if (found < 0)
        {
            found = int(unique.size());
            unique.push_back(Packed{textures[i]});
        }
        uniqueOf[size_t(i)] = found;
    }
    if (!unique.empty())
    {
        // Sized before the addresses are taken, since a later resize could move the elements.
        uniqueRects.resize(unique.size());
        for (size_t u = 0; u < unique.size(); ++u)
            unique[u].rect = &uniqueRects[u];
        if (!PackUniqueTextures(atlas, maxAtlasSize, unique, padding, apply ? 0 : kTextureOptionKeepBuffer))
            return false;
        for (int i = 0; i < count; ++i)
            if (uniqueOf[size_t(i)] >= 0)
                outRects[i] = uniqueRects[size_t(uniqueOf[size_t(i)])];
    }
    if (apply)
    {
        // A compressed atlas already has its lower levels from the block copies.
        if (!IsCompressedTextureFormat(atlas.GetTextureFormat()))
            atlas.GenerateMipmaps();
        if (makeNoLongerReadable)
            atlas.SetIsReadable(false);
        atlas.AwakeAfterLoad(kDefaultAwakeFromLoad);
    }
    return true;
}
