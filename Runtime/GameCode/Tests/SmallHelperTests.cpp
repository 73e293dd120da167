/*
 * Checks three small helpers that need no scene or object model: input event copying, vertex
 * welding and shader property IDs. The tests share no state and can run in any order.
 */
#include "Runtime/BaseClasses/InputEvent.h"
#include "Runtime/BaseClasses/VertexWelding.h"
#include "Runtime/GfxDevice/ShaderPropertyToID.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

// The command name is a raw pointer that each event owns, so copying and assigning must duplicate
// the text.
TEST(InputEventRecord, NewCopiedAndAssignedEventsOwnTheirCommandText)
{
    InputEvent fresh;
    EXPECT_EQ(fresh.type, InputEvent::kIgnore);
    EXPECT_EQ(fresh.commandName, nullptr);
    EXPECT_EQ(fresh.clickCount, 0);

    // Held by pointer so the source can be destroyed mid-test; a copy that shared its text would
    // then point to freed memory.
    auto source = std::make_unique<InputEvent>();
    source->type = InputEvent::kMouseDrag;
    source->mousePosition = Vector2f(3.0f, 4.0f);
    source->SetCommandName("Copy");
    InputEvent copy(*source);
    InputEvent assigned;
    // Gives the target a text of its own, so the assignment has to replace one and not just fill a
    // null pointer.
    assigned.SetCommandName("Old");
    assigned = *source;
    source.reset(); // frees the source's text
    for (const InputEvent* e : {&copy, &assigned})
    {
        ASSERT_NE(e->commandName, nullptr);
        EXPECT_STREQ(e->commandName, "Copy");
        EXPECT_EQ(e->type, InputEvent::kMouseDrag);
        EXPECT_EQ(e->mousePosition.y, 4.0f);
    }
    EXPECT_NE(copy.commandName, assigned.commandName);
    const InputEvent& self = assigned;
    // An assignment that freed its old text before copying would read freed memory here.
    assigned = self; // self-assignment keeps the text
    EXPECT_STREQ(assigned.commandName, "Copy");
    copy.Use();
    EXPECT_EQ(copy.type, InputEvent::kUsed);
}

// Welding keeps the first of each group of equal positions and closes the gaps. remap has one
// entry per old vertex with its new index: for a, b, a it is 0, 1, 0. Indices go through it, so in
// the last case 4, 3, 2, 1, 0 become 2, 1, 0, 1, 0. The return value tells whether anything
// merged.
TEST(VertexWelding, MergesEqualPositions)
{
    struct Case
    {
        std::vector<Vector3f> positions;
        std::vector<uint16_t> indices;
        bool merged;
        std::vector<Vector3f> weldedPositions;
        std::vector<int32_t> remap;
        std::vector<uint16_t> weldedIndices;
    };
    const Vector3f a(1, 2, 3), b(4, 5, 6), c(0, 0, 0), negZero(-0.0f, 0.0f, 0.0f);
    const Case cases[] = {
        {{a, b, a}, {0, 1, 2}, true, {a, b}, {0, 1, 0}, {0, 1, 0}},
        {{a, b, c}, {2, 1, 0}, false, {a, b, c}, {0, 1, 2}, {2, 1, 0}},
        {{c, a, negZero, a, b}, {4, 3, 2, 1, 0}, true, {c, a, b}, {0, 1, 0, 1, 2}, {2, 1, 0, 1, 0}}, // -0 == 0
    };
    for (const Case& k : cases)
    {
        dynamic_array<Vector3f> positions(kMemTempAlloc);
        positions.assign(k.positions.begin(), k.positions.end());
        dynamic_array<uint16_t> indices(kMemTempAlloc);
        indices.assign(k.indices.begin(), k.indices.end());
        dynamic_array<int32_t> remap(kMemTempAlloc);
        EXPECT_EQ(WeldVertices(positions, indices, remap), k.merged);
        ASSERT_EQ(positions.size(), k.weldedPositions.size());
        // Compared with ==, which treats -0 and 0 as equal, just as the welding must.
        for (size_t i = 0; i < positions.size(); ++i)
            EXPECT_TRUE(positions[i].x == k.weldedPositions[i].x && positions[i].y == k.weldedPositions[i].y &&
                        positions[i].z == k.weldedPositions[i].z);
        EXPECT_EQ(std::vector<int32_t>(remap.begin(), remap.end()), k.remap);
        EXPECT_EQ(std::vector<uint16_t>(indices.begin(), indices.end()), k.weldedIndices);
    }
}

TEST(ShaderPropertyIDs, SameNameSameIDAndNullIsMinusOne)
{
    EXPECT_EQ(ShaderPropertyToID(nullptr, 0), -1);
    // The name has no terminator and one extra letter: a length of 5 selects "_Tint", so the Q
    // must not be read.
    const uint16_t color[] = {'_', 'T', 'i', 'n', 't', 'Q'};
    // A negative length is refused with -1 like a null name; it does not mean "measure the
    // string".
    EXPECT_EQ(ShaderPropertyToID(color, -1), -1);
    EXPECT_EQ(ShaderPropertyToID(color, -300), -1);
    const int first = ShaderPropertyToID(color, 5);
    EXPECT_NE(first, -1);
    EXPECT_EQ(ShaderPropertyToID(color, 5), first);
    const uint16_t other[] = {'_', 'G', 'l', 'o', 'w'};
    EXPECT_NE(ShaderPropertyToID(other, 5), first);
    // A non-ASCII name goes through the UTF-8 conversion and is stable as well.
    const uint16_t accented[] = {'_', 0x00E9, 't', 0x00E9};
    // The length counts 16-bit units, 4 here, although the UTF-8 form takes 6 bytes.
    EXPECT_EQ(ShaderPropertyToID(accented, 4), ShaderPropertyToID(accented, 4));
    EXPECT_NE(ShaderPropertyToID(accented, 4), first);
}
