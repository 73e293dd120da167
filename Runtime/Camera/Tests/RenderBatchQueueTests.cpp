/*
 * Checks which queued draws are merged into one batch call and which are issued singly. The fake
 * renderers and the fake batch function write to one shared log, so each test compares grouping
 * and order as text. A BatcherScope has to come first in a test: it installs the fake batch
 * function, clears the log, and puts the earlier functions back when the test ends.
 */
#include "Runtime/Camera/RenderBatchQueue.h"
#include "Runtime/GfxDevice/Tests/GfxTestHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string>& Log()
{
    // Shared by Drawn::Render and RecordBatch, since a free function has no object to keep its
    // entries in.
    static std::vector<std::string> log;
    return log;
}

class Drawn : public BaseRenderer
{
public:
    Drawn(uint8_t type, const char* name) : BaseRenderer(type), name(name) {}
    void Render(int subset, const ShaderChannelBindings&) override
    {
        // The queue sets the world matrix of a single draw first.
        Log().push_back(std::string("draw ") + name + " " + std::to_string(subset) + " x=" +
                        std::to_string(int(GetGfxDevice().GetWorldMatrix()[12])));
    }
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 1; }
    MaterialReference GetMaterial(int) const override { return {}; }
    const char* name;
};

void RecordBatch(const BatchInstanceData* items, int count, const ShaderChannelBindings&)
{
    std::string entry = "batch";
    // The cast holds because these tests queue no other renderer class than Drawn.
    for (int i = 0; i < count; ++i)
        entry += std::string(" ") + static_cast<Drawn*>(items[i].renderer)->name;
    Log().push_back(entry);
}

Matrix4x4f At(float x)
{
    Matrix4x4f m;
    m.SetIdentity();
    // Element 12 is the x translation, which Drawn::Render reads back to show whose matrix was
    // set.
    m[12] = x;
    return m;
}

struct BatcherScope
{
    // One slot for each renderer type index from 0 to 8, so the restore also covers types a test
    // did not touch.
    BatchRendererFunction saved[9];
    BatcherScope()
    {
        for (int t = 0; t < 9; ++t)
            saved[t] = GetBatchRenderer(t);
        SetBatchRenderer(kRendererMesh, RecordBatch);
        SetBatchRenderer(kRendererLegacyParticle, RecordBatch);
        SetBatchRenderer(kRendererSkinnedMesh, nullptr);
        Log().clear();
    }
    ~BatcherScope()
    {
        for (int t = 0; t < 9; ++t)
            SetBatchRenderer(t, saved[t]);
    }
};

ShaderChannelBindings PositionBound()
{
    ShaderChannelBindings b;
    b.Bind(kShaderChannelVertex, kVertexCompVertex);
    return b;
}
} // namespace

TEST(RenderBatchQueue, RunsOfOneTypeAndBindingGoToTheBatcherAndEveryChangeFlushes)
{
    BatcherScope scope;
    gfxtest::ResetForDrawing();
    Drawn a(kRendererMesh, "a"), b(kRendererMesh, "b"), c(kRendererMesh, "c"), p(kRendererLegacyParticle, "p"), s(kRendererSkinnedMesh, "s");
    // Both bind the same channel to the same component, so the break expected between b and c
    // comes from their being two objects and not from their contents.
    const ShaderChannelBindings first = PositionBound(), second = PositionBound();
    RenderBatchQueue queue;
    queue.Add(&a, 0, &first, At(1), 0);
    queue.Add(&b, 0, &first, At(2), 0);
    queue.Add(&c, 0, &second, At(3), 0); // other bindings: a and b go
    queue.Add(&p, 2, &second, At(4), 0); // other type: c alone, drawn directly
    queue.Add(&s, 1, &second, At(5), 0); // no batcher: p flushed, s drawn at once
    queue.Add(&a, 0, &second, At(6), 0);
    // The last draw, a at x=6, is still waiting in the queue and reaches the log only through this
    // flush.
    queue.Flush();
    EXPECT_EQ(Log(), (std::vector<std::string>{"batch a b", "draw c 0 x=3", "draw p 2 x=4", "draw s 1 x=5", "draw a 0 x=6"}));
    EXPECT_EQ(queue.GetQueuedCount(), 0);
}

TEST(RenderBatchQueue, AlternatingTypesNeverMerge)
{
    BatcherScope scope;
    gfxtest::ResetForDrawing();
    Drawn m1(kRendererMesh, "m1"), p(kRendererLegacyParticle, "p"), m2(kRendererMesh, "m2");
    const ShaderChannelBindings bindings = PositionBound();
    RenderBatchQueue queue;
    // Bindings and matrices are equal throughout, which leaves the type of p as the only thing
    // that keeps m1 and m2 apart.
    for (Drawn* d : {&m1, &p, &m2})
        queue.Add(d, 0, &bindings, At(7), 0);
    queue.Flush();
    EXPECT_EQ(Log(), (std::vector<std::string>{"draw m1 0 x=7", "draw p 0 x=7", "draw m2 0 x=7"}));
}

TEST(RenderBatchQueue, DrawsWithoutAPositionInputAreNotQueued)
{
    BatcherScope scope;
    gfxtest::ResetForDrawing();
    Drawn a(kRendererMesh, "a"), b(kRendererMesh, "b");
    ShaderChannelBindings none;
    RenderBatchQueue queue;
    queue.Add(&a, 0, &none, At(1), 0);
    queue.Add(&b, 0, &none, At(2), 0);
    // There is no Flush in this test, so both log entries must come from Add itself.
    EXPECT_EQ(queue.GetQueuedCount(), 0);
    EXPECT_EQ(Log(), (std::vector<std::string>{"draw a 0 x=1", "draw b 0 x=2"}));
}
