/*
 * Stores shared, reference-counted grids of height samples and lifts bodies that have sunk below
 * their surface back on top. Creating and reloading a field both validate the description first,
 * then go through one copy routine that fills two arrays in different orders. The surface lookup
 * reads the row-by-row array, and the per-scene pass over height-field shapes uses it to find how
 * far each body must rise.
 */
#include "Platform/PhysicsKit/PhysicsKitInternal.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace PhysicsKit
{
namespace
{
std::atomic<int> gLiveHeightFields{0};

// Expects a description that has passed IsValid, since it reads rows x columns samples through the
// raw pointer without checking.
void CopySamples(HeightField& field, const HeightFieldDesc& desc)
{
    const size_t count = size_t(desc.rows) * desc.columns;
    field.rows = desc.rows;
    field.columns = desc.columns;
    field.verticalExtent = desc.verticalExtent;
    field.samples.resize(count);
    field.heights.resize(count);
    const auto* bytes = static_cast<const uint8_t*>(desc.samples);
    for (uint32_t r = 0; r < desc.rows; ++r)
        for (uint32_t c = 0; c < desc.columns; ++c)
        {
            const size_t i = size_t(r) * desc.columns + c;
            HeightFieldSample sample;
            // The stride may be any value from 4 up, so a sample can sit at an unaligned address;
            // memcpy reads it regardless.
            std::memcpy(&sample, bytes + i * desc.sampleStride, sizeof(sample));
            field.samples[i] = sample;
            // Heights are stored column by column, the transpose of samples. With 3 rows and 2
            // columns, sample (1, 0) is samples[2] but heights[1].
            field.heights[size_t(c) * desc.rows + r] = sample.height;
        }
}
} // namespace

bool HeightFieldDesc::IsValid() const
{
    // The product is taken in 64 bits, so huge row and column counts cannot wrap around and slip
    // under the 2^28 limit.
    return rows >= 2 && columns >= 2 && format == 1 && sampleStride >= 4 && samples != nullptr &&
           uint64_t(rows) * columns <= (uint64_t(1) << 28);
}

HeightField* CreateHeightField(const HeightFieldDesc& desc)
{
    if (!desc.IsValid())
        return nullptr;
    auto* field = new HeightField;
    CopySamples(*field, desc);
    ++gLiveHeightFields;
    return field;
}

bool LoadHeightFieldFromDesc(HeightField& field, const HeightFieldDesc& desc)
{
    if (!desc.IsValid() || desc.rows != field.rows || desc.columns != field.columns)
        return false;
    // Same sizes: the vectors keep their storage, which the shapes' Bullet geometry reads.
    CopySamples(field, desc);
    return true;
}

void RetainHeightField(HeightField& field) { ++field.references; }

void ReleaseHeightField(HeightField& field)
{
    if (--field.references == 0)
    {
        --gLiveHeightFields;
        delete &field;
    }
}

uint32_t GetHeightFieldRows(const HeightField& field) { return field.rows; }
uint32_t GetHeightFieldColumns(const HeightField& field) { return field.columns; }

HeightFieldSample GetHeightFieldSample(const HeightField& field, uint32_t row, uint32_t column)
{
    if (row >= field.rows || column >= field.columns)
        return HeightFieldSample{};
    return field.samples[size_t(row) * field.columns + column];
}

int GetLiveHeightFieldCount() { return gLiveHeightFields.load(); }

namespace
{
// The surface's height at (x, z) of the shape's frame, on the cells' triangles split along
// (r, c)-(r + 1, c + 1); false outside the grid.
bool SurfaceHeight(const HeightField& field, const ShapeDesc& d, btScalar x, btScalar z, btScalar& height)
{
    const btScalar fx = x / d.rowScale, fz = z / d.columnScale;
    // The negated comparisons also reject NaN, which would otherwise reach the integer conversion
    // below.
    if (!(fx >= 0) || !(fz >= 0) || fx > btScalar(field.rows - 1) || fz > btScalar(field.columns - 1))
        return false;
    // A point on the far edge belongs to the last cell: with 5 rows, fx = 4 gives r = 3 and tx =
    // 1, so r + 1 stays inside the grid.
    const uint32_t r = std::min(uint32_t(fx), field.rows - 2), c = std::min(uint32_t(fz), field.columns - 2);
    const btScalar tx = fx - btScalar(r), tz = fz - btScalar(c);
    auto h = [&](uint32_t row, uint32_t column) { return btScalar(field.samples[size_t(row) * field.columns + column].height) * d.heightScale; };
    // Each branch walks two cell edges from (r, c). With corner heights 0 at (r, c), 2 at (r + 1,
    // c) and 6 at (r + 1, c + 1), tx = 0.75 and tz = 0.25 give 1.5 + 1 = 2.5.
    if (tx > tz)
        height = h(r, c) + tx * (h(r + 1, c) - h(r, c)) + tz * (h(r + 1, c + 1) - h(r + 1, c));
    else
        height = h(r, c) + tx * (h(r + 1, c + 1) - h(r, c + 1)) + tz * (h(r, c + 1) - h(r, c));
    return true;
}
} // namespace

void HoldBodiesAboveHeightFields(Scene& scene)
{
    Scene::Impl& s = *scene.GetImpl();
    btAlignedObjectArray<btRigidBody*>& bodies = s.world->getNonStaticRigidBodies();
    for (Shape* shape : s.heightFieldShapes)
    {
        const Shape::Impl& impl = *shape->GetImpl();
        if (!impl.object || !impl.heightField || shape->IsTrigger())
            continue;
        const btTransform& frame = impl.object->getWorldTransform();
        const btTransform inverse = frame.inverse();
        const btVector3 up = frame.getBasis().getColumn(1);
        const ShapeDesc& d = shape->GetDesc();
        // Lower bound of the rescue zone: a body whose origin is at or below this height is left
        // alone.
        const btScalar bottom = btScalar(impl.heightField->verticalExtent) * d.heightScale;
        for (int i = 0; i < bodies.size(); ++i)
        {
            btRigidBody* body = bodies[i];
            const ObjectInfo* info = InfoOf(body);
            if (!info || body->isStaticOrKinematicObject() || !body->isActive() || info->trigger)
                continue;
            bool collides = false;
            // One solid, non-wheel shape whose group collides with the field's is enough for the
            // whole body to be held.
            for (const Shape* part : info->actor->GetShapes())
                collides = collides || (!part->IsTrigger() && part->GetType() != kShapeWheel && scene.GetGroupCollisionFlag(shape->GetGroup(), part->GetGroup()));
            if (!collides)
                continue;
            btTransform pose = body->getWorldTransform();
            const btVector3 local = inverse * pose.getOrigin();
            btScalar surface = 0;
            if (!SurfaceHeight(*impl.heightField, d, local.x(), local.z(), surface) || !(local.y() < surface) || !(local.y() > bottom))
                continue;
            btVector3 low, high;
            body->getAabb(low, high);
            // How far the body's bounds reach below its origin along up, measured before the move.
            // With local y -0.5, surface 2 and depth 0.5, the body rises 3 and its origin ends 0.5
            // above the surface.
            const btScalar depth = pose.getOrigin().dot(up) - low.dot(up);
            pose.setOrigin(pose.getOrigin() + up * (surface - local.y() + std::max(depth, btScalar(0))));
            body->setWorldTransform(pose);
            body->setInterpolationWorldTransform(pose);
            const btScalar into = body->getLinearVelocity().dot(up);
            // Only the speed into the surface is removed; sliding along it and moving away from it
            // are kept.
            if (into < 0)
                body->setLinearVelocity(body->getLinearVelocity() - up * into);
        }
    }
}
} // namespace PhysicsKit
