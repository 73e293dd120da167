/*
 * Stores property values as entries that point into one shared float array. Adding appends both;
 * setting a component overwrites the first entry of that name or adds a new one. Colours are held
 * in linear form when that colour space is active and converted back when read.
 */
#include "Runtime/Materials/CustomPropertyBlock.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Materials/ColorSpaceConversion.h"
#include "Runtime/Misc/ModuleInterfaces.h"

#include <cstring>

void CustomPropertyBlock::Append(const Entry& entry)
{
    // Entries double their room (1 when empty); values grow to exactly what is needed.
    if (m_Entries.size() == m_Entries.capacity())
        m_Entries.reserve(m_Entries.capacity() == 0 ? 1 : m_Entries.capacity() * 2);
    m_Entries.push_back(entry);
}

// The added floats are left unset, so AddValues must fill them before anything reads them.
void CustomPropertyBlock::GrowValues(size_t needed)
{
    if (needed > m_Values.capacity())
        m_Values.reserve(needed);
    m_Values.resize_uninitialized(needed);
}

void CustomPropertyBlock::AddValues(int name, const float* source, int rows, int columns, int count)
{
    if (rows < 0 || columns < 0 || count < 0)
        return;
    const size_t n = size_t(rows) * size_t(columns) * size_t(count);
    // The offset is the array's size before it grows: a float and then a vector get offsets 0 and
    // 1, leaving five floats.
    Entry e{name, uint8_t(rows), uint8_t(columns), 0, count, int32_t(m_Values.size())};
    Append(e);
    const size_t at = m_Values.size();
    GrowValues(at + n);
    if (n)
        std::memcpy(&m_Values[at], source, n * sizeof(float));
}

void CustomPropertyBlock::AddColor(int name, const ColorRGBAf& color)
{
    float v[4] = {color.r, color.g, color.b, color.a};
    if (GetActiveColorSpace() == 1)
        for (int i = 0; i < 3; ++i)
            v[i] = GammaToLinearSpace(v[i]);
    AddVector(name, v);
}

void CustomPropertyBlock::SetValueComponent(int name, float value, int columns, int component)
{
    if (component < 0 || component >= columns)
        return;
    for (const Entry& e : m_Entries)
    {
        if (e.name != name)
            continue;
        if (e.rows == 1 && e.columns == columns && e.count == 1)
            m_Values[size_t(e.offset + component)] = value;
        else
            ErrorString("The material property is different from already stored property.");
        return;
    }
    // No entry has this name yet, so one is added with its other components at zero.
    float values[16] = {};
    values[component] = value;
    AddValues(name, values, 1, columns, 1);
}

void CustomPropertyBlock::SetColorComponent(int name, float value, int columns, int component)
{
    if (GetActiveColorSpace() == 1)
        value = GammaToLinearSpace(value);
    SetValueComponent(name, value, columns, component);
}

// The pointer goes into the value array and can dangle once more values are added.
const float* CustomPropertyBlock::FindValues(int name, int rows, int columns) const
{
    for (const Entry& e : m_Entries)
        if (e.name == name && e.rows == rows && e.columns == columns)
            return &m_Values[size_t(e.offset)];
    return nullptr;
}

bool CustomPropertyBlock::GetColor(int name, ColorRGBAf& out) const
{
    // Needs an entry of one row and four columns; otherwise out stays untouched.
    const float* v = FindVector(name);
    if (!v)
        return false;
    out = ColorRGBAf(v[0], v[1], v[2], v[3]);
    if (GetActiveColorSpace() == 1)
    {
        out.r = LinearToGammaSpace(out.r);
        out.g = LinearToGammaSpace(out.g);
        out.b = LinearToGammaSpace(out.b);
    }
    return true;
}

void CustomPropertyBlock::Clear()
{
    m_Entries.clear();
    m_Values.clear();
}
