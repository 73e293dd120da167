// Property values that override a material's for one renderer: scripts hand a renderer a
// block, and animated material properties write into it. Entries keep the order they were
// added in and names may repeat; lookups take the first entry of a name.
#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class CustomPropertyBlock
{
public:
    struct Entry
    {
        int32_t name;
        uint8_t rows;
        uint8_t columns;
        uint8_t kind; // 0 for the values added here
        int32_t count;
        int32_t offset; // index of the first float in the values array
    };

    void AddValues(int name, const float* source, int rows, int columns, int count);
    void AddFloat(int name, float value) { AddValues(name, &value, 1, 1, 1); }
    void AddVector(int name, const float v[4]) { AddValues(name, v, 1, 4, 1); }
    void AddMatrix(int name, const float m[16]) { AddValues(name, m, 4, 4, 1); }
    // In linear space r, g and b are converted to linear first.
    void AddColor(int name, const ColorRGBAf& color);
    void SetValueComponent(int name, float value, int columns, int component);
    void SetFloat(int name, float value) { SetValueComponent(name, value, 1, 0); }
    void SetColorComponent(int name, float value, int columns, int component);
    const float* FindValues(int name, int rows, int columns) const;
    const float* FindFloat(int name) const { return FindValues(name, 1, 1); }
    const float* FindVector(int name) const { return FindValues(name, 1, 4); }
    bool GetColor(int name, ColorRGBAf& out) const;
    void Clear();

    const dynamic_array<Entry>& GetEntries() const { return m_Entries; }
    const dynamic_array<float>& GetValues() const { return m_Values; }

private:
    void Append(const Entry& entry);
    void GrowValues(size_t needed);

    dynamic_array<Entry> m_Entries{kMemDefault};
    dynamic_array<float> m_Values{kMemDefault};
};
