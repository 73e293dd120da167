// Packs several 2D textures into one atlas texture and answers, per input, the rectangle it
// occupies (normalized atlas coordinates). A binary-tree packer places the textures, largest
// first; the atlas grows from an estimate up to the maximum size, and when the textures do not
// fit even then they are scaled down by steps. DXT sources that all agree (none reduced, all
// with or all without mip maps) are copied block by block into a DXT atlas; otherwise the atlas
// is ARGB32 and every source is blitted into it level by level (scaled, or read through the
// software decoder when it cannot be viewed directly). Null inputs get an empty rectangle and
// duplicates share one region. Main thread (the loading thread may pack into an atlas nobody
// else sees yet, without applying it).
#pragma once

#include "Runtime/Math/Rect.h"

#include <memory>

class Texture2D;

// A node of the packing tree: a leaf is free or used; an inner node has exactly two children.
struct AtlasNode
{
    std::unique_ptr<AtlasNode> child[2];
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    bool used = false;

    // The leaf that now holds a w x h region (plus `padding`), or null when there is no room.
    // With `alignTo4` split positions fall on multiples of 4 (compressed blocks).
    AtlasNode* Insert(float w, float h, int padding, bool alignTo4);
    // Frees the children and clears the used flag.
    void Reset();
};

// Packs `count` textures (null allowed, repeats allowed) into `atlas` within `maxAtlasSize`
// (and the device's limit) with `padding` pixels between them, writing one rectangle per
// input. With `apply` the atlas's mip maps are rebuilt (unless it is compressed) and it is
// uploaded; with `makeNoLongerReadable` its pixels are dropped after that upload. False when
// no packing was found: the rectangles of the textures are then not written.
bool PackTextures(Texture2D& atlas, int maxAtlasSize, int count, Texture2D* const* textures, Rectf* outRects, int padding, bool apply,
                  bool makeNoLongerReadable);
