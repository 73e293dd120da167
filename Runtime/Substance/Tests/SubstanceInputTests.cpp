// Procedural material inputs: validation of new values, storing them, and their stored form.
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Substance/Tests/ProceduralFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

// Checks how a material input treats a new value, which of its components are stored, and that its
// serialised form survives a round trip and keeps its layout. The first and last tests work on a
// bare SubstanceInput and need no system. The two between go through a whole material, so they
// create the system before the objects that use it.
TEST(SubstanceInput, ClampValueSnapsEnumsRoundsIntegersAndClampsNumbers)
{
    struct Case
    {
        const char* what;
        // Type 7 is an enum and type 1 a plain number; internal type 4 makes the number an
        // integer, 0 a float. Flag 0x10 turns on the limits, which are ignored without it.
        int type, internalType;
        uint32_t flags;
        float minimum, maximum;
        float given, stored;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // An enum value is truncated only for the lookup: 6.7 looks for 6, which is not among 2, 5 and
    // 9, and becomes the first item, while 5.9 finds 5 and is stored unchanged. Integers round
    // halves up, so 2.5 gives 3 and not the even 2.
    const Case cases[] = {
        {"enum: no item 6, the first wins", 7, 4, 0, 0, 0, 6.7f, 2.0f},
        {"enum: truncation 5 is an item", 7, 4, 0, 0, 0, 5.9f, 5.9f},
        {"clamped integer below", 1, 4, 0x10, 0, 10, -3.2f, 0.0f},
        {"clamped integer above", 1, 4, 0x10, 0, 10, 10.6f, 10.0f},
        {"clamped integer rounds", 1, 4, 0x10, 0, 10, 4.5f, 5.0f},
        {"integer without clamping rounds", 1, 4, 0, 0, 0, 2.5f, 3.0f},
        {"float without clamping stays", 1, 0, 0, 0, 0, 2.5f, 2.5f},
        {"clamped float", 1, 0, 0x10, -1, 1, 7.0f, 1.0f},
        // Outside the int range and NaN saturate instead of truncating undefinedly.
        {"integer NaN", 1, 4, 0, 0, 0, nan, 0.0f},
        {"integer far above", 1, 4, 0, 0, 0, 1e20f, 2147483647.0f},
        {"enum NaN", 7, 4, 0, 0, 0, nan, 2.0f},
        {"clamped integer with default limits", 1, 4, 0x10, -3.4028235e38f, 3.4028235e38f, -1e30f, -2147483648.0f},
    };
    for (const Case& c : cases)
    {
        SubstanceInput input;
        input.type = c.type;
        input.internalType = c.internalType;
        input.flags = c.flags;
        input.minimum = c.minimum;
        input.maximum = c.maximum;
        input.enumValues = {{2, "two"}, {5, "five"}, {9, "nine"}};
        float v[4] = {c.given, 0, 0, 0};
        input.ClampValue(v);
        // The exact comparison also catches a NaN that slips through, since NaN equals nothing.
        // For the value far above the range, the float literal 2147483647 is itself rounded to
        // 2147483648, the nearest float.
        EXPECT_EQ(v[0], c.stored) << c.what;
    }
}

TEST(SubstanceInput, SetInputValueStoresTheComponentsOfTheInputsKindOnly)
{
    proceduraltest::FreshSystem system(false);
    proceduraltest::TileObjects tile;
    ProceduralMaterial& m = *tile.material;
    // Internal type 2 has three components. The package knows no such input, which does no harm
    // here because the material is not linked.
    m.m_Inputs.push_back(proceduraltest::Input("tint", 30, 2, 2));
    SubstanceValue value;
    for (int i = 0; i < 4; ++i)
        value.scalar[i] = float(i + 1);
    m.SetInputValue("tint", value);
    SubstanceInput& tint = *m.FindInput("tint");
    EXPECT_EQ(tint.value.scalar[2], 3.0f);
    EXPECT_EQ(tint.value.scalar[3], 0.0f) << "a three-component input keeps its fourth";
    EXPECT_TRUE(tint.flags & kSubstanceInputStored);
    // An unknown name must neither add an input nor touch an existing one. Storing a value sets a
    // flag, so a write to an input not stored before would show in the flags.
    const std::vector<SubstanceInput> before = m.m_Inputs;
    m.SetInputValue("missing", value);
    ASSERT_EQ(m.m_Inputs.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(m.m_Inputs[i].flags, before[i].flags);
}

TEST(SubstanceInput, StoredFormReadsBackWithTheReadFlagsChanged)
{
    proceduraltest::FreshSystem system(false);
    proceduraltest::TileObjects tile;
    ProceduralMaterial& m = *tile.material;
    SubstanceInput& colour = m.m_Inputs[0];
    colour.flags = 0x14;
    colour.label = "Colour";
    colour.alteredTexturesUID = {11, 10};
    colour.enumValues = {{3, "x"}};
    colour.value.scalar[1] = 0.5f;
    m.m_Flags = 0x21;
    // Writing fills the empty name in on the source object as well, which is why `m` itself is
    // checked after the round trip.
    m.m_PrototypeName.clear();
    m.SetName("Named");
    ProceduralMaterial* copy = proceduraltest::New<ProceduralMaterial>("copy");
    proceduraltest::WriteThenRead(m, *copy);
    EXPECT_EQ(m.m_PrototypeName, "Named") << "an empty prototype stands for the object's name";
    ASSERT_EQ(copy->m_Inputs.size(), 2u);
    const SubstanceInput& read = copy->m_Inputs[0];
    // 0x14 is 0x10 + 0x04: reading drops 0x04, sets 0x08 and keeps 0x10, which gives 0x18.
    EXPECT_EQ(read.flags, 0x18u);
    EXPECT_EQ(read.label, "Colour");
    EXPECT_EQ(read.alteredTexturesUID, (std::set<uint32_t>{10, 11}));
    ASSERT_EQ(read.enumValues.size(), 1u);
    EXPECT_EQ(read.enumValues[0].text, "x");
    EXPECT_EQ(read.value.scalar[1], 0.5f);
    // Reading clears the lowest bit of the material's flags: 0x21 becomes 0x20.
    EXPECT_EQ(copy->m_Flags, 0x20u);
    EXPECT_EQ(copy->m_PrototypeName, "Named") << "stored empty, read as the name stored with it";
    DestroySingleObject(copy);
}

TEST(SubstanceInput, StoredLayoutNamesItsFieldsInOrder)
{
    SubstanceInput input;
    TypeTree tree;
    // Records names and types instead of values, so a default input is enough.
    TypeTreeTransfer transfer(tree, 0, &input, sizeof(input));
    transfer.Transfer(input, "data");
    EXPECT_EQ(tree.m_Type, "SubstanceInput");
    const std::pair<const char*, const char*> fields[] = {
        {"name", "string"},
        {"label", "string"},
        {"group", "string"},
        {"type", "int"},
        {"value", "SubstanceValue"},
        {"internalType", "int"},
        {"internalIndex", "unsigned int"},
        {"internalIdentifier", "unsigned int"},
        {"minimum", "float"},
        {"maximum", "float"},
        {"step", "float"},
        {"flags", "unsigned int"},
        {"alteredTexturesUID", "set"},
        {"enumValues", "vector"},
    };
    // Stops the test on a wrong count, because the loop below advances `child` without checking
    // for the end. The order matters as much: binary data is read by position, and a round trip
    // would not notice two swapped fields, as writer and reader change together.
    ASSERT_EQ(tree.m_Children.size(), std::size(fields));
    auto child = tree.m_Children.begin();
    for (const auto& [name, type] : fields)
    {
        EXPECT_EQ(child->m_Name, name);
        EXPECT_EQ(child->m_Type, type) << name;
        // The alignment bits of strings and arrays are the framework's own.
        EXPECT_EQ(child->m_MetaFlag & ~uint32_t(MetaFlag_AlignAfter | MetaFlag_ChildAligns), 0u) << name;
        ++child;
    }
    const struct
    {
        const char* path;
        const char* type;
    } inner[] = {
        {"value.scalar[0]", "float"},
        {"value.scalar[3]", "float"},
        {"value.texture", "PPtr<Texture2D>"},
        {"alteredTexturesUID.Array.data", "unsigned int"},
        {"enumValues.Array.data", "SubstanceEnumItem"},
        {"enumValues.Array.data.value", "int"},
        {"enumValues.Array.data.text", "string"},
    };
    for (const auto& n : inner)
    {
        const TypeTree* node = FindTypeTreeNode(tree, n.path);
        // Has to be an ASSERT, since the next line dereferences the node.
        ASSERT_NE(node, nullptr) << n.path;
        EXPECT_EQ(node->m_Type, n.type) << n.path;
    }
}
