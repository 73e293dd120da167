// Transfer options (what a transfer does with the fields it visits) and meta flags (what a
// field says about itself).
#pragma once

#include <cstdint>

enum TransferInstructionFlags : uint32_t
{
    kNoTransferInstructionFlags = 0,
    TransferOption_FileReferences = 0x1,        // references as (file ID, path ID) of a serialized file
    TransferOption_HideFlaggedFields = 0x20,    // type trees: fields with MetaFlag_Hideable get no index
    TransferOption_SerializedFile = 0x100,      // reading a serialized file
    TransferOption_SwapEndianness = 0x200,      // the stream is in the other byte order
    TransferOption_SkipObjectLinks = 0x4000,    // leave out game-object/component links
    TransferOption_LoadingThread = 0x800000,    // the read runs on the loading thread
    TransferOption_BuiltinResources = 0x1000000 // objects of a built-in resources file
};

enum TransferMetaFlags : uint32_t
{
    kNoTransferFlags = 0,
    MetaFlag_ReferenceWord = 0x1,        // carried on the two words of a reference and on names
    MetaFlag_NotEditable = 0x10,         // shown but not editable
    MetaFlag_StrongReference = 0x40,     // the reference keeps its target alive
    MetaFlag_TruthValue = 0x100,         // a UInt8 holding a truth value
    MetaFlag_Hideable = 0x1000,          // no index under TransferOption_HideFlaggedFields
    MetaFlag_AlignAfter = 0x4000,        // the stream is aligned to 4 after this field
    MetaFlag_ChildAligns = 0x8000,       // some field below this node is followed by alignment
    MetaFlag_ObjectLinkList = 0x10000,   // component and child lists
    MetaFlag_QuaternionValue = 0x200000, // set by the code that describes a quaternion or vector record
};

// Meta flags of the links between game objects and components (strong, object-link list, word).
constexpr uint32_t kObjectLinkMetaFlags = 0x10041;
