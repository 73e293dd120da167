#include "Platform/PhysicsKit/PhysicsKitInternal.h"

#include <atomic>
#include <cstring>

namespace PhysicsKit
{
namespace
{
std::atomic<int> gLiveHeightFields{0};

void CopySamples(HeightField& field, const HeightFieldDesc& desc)
{
    const size_t count = size_t(desc.rows) * desc.columns;
    field.rows = desc.rows;
    field.columns = desc.columns;
    field.samples.resize(count);
    field.heights.resize(count);
    const auto* bytes = static_cast<const uint8_t*>(desc.samples);
    for (uint32_t r = 0; r < desc.rows; ++r)
        for (uint32_t c = 0; c < desc.columns; ++c)
        {
            const size_t i = size_t(r) * desc.columns + c;
            HeightFieldSample sample;
            std::memcpy(&sample, bytes + i * desc.sampleStride, sizeof(sample));
            field.samples[i] = sample;
            field.heights[size_t(c) * desc.rows + r] = sample.height;
        }
}
} // namespace

bool HeightFieldDesc::IsValid() const
{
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
} // namespace PhysicsKit
