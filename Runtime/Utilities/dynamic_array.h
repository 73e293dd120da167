// The engine's growable array: data pointer, memory label, size and capacity. The top bit
// of the capacity marks memory the array does not own (an external buffer); appending
// doubles the capacity (0 becomes 1); reserving past an external buffer copies the
// elements into owned memory under the array's label.
#pragma once

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>

template <typename T, size_t Align = (alignof(T) > 16 ? alignof(T) : 16)>
class dynamic_array
{
public:
    using value_type = T;
    using size_type = size_t;
    using iterator = T*;
    using const_iterator = const T*;
    using reference = T&;
    using const_reference = const T&;

    static constexpr size_t kNotOwnedBit = size_t(1) << (sizeof(size_t) * 8 - 1);
    static constexpr size_t kMaxElements = (~kNotOwnedBit) / sizeof(T);

    dynamic_array() = default;
    explicit dynamic_array(MemLabelId label) : m_Label(label) {}
    dynamic_array(size_t count, const T& value, MemLabelId label = kMemDynamicArray) : m_Label(label)
    {
        resize_initialized(count, value);
    }
    // The label is required: with a default, `dynamic_array<uint8_t> a{kMemVertexData}` would
    // be a one-element list holding the label's number instead of an empty labelled array.
    dynamic_array(std::initializer_list<T> values, MemLabelId label) : m_Label(label)
    {
        assign(values.begin(), values.end());
    }
    dynamic_array(const dynamic_array& other) : m_Label(other.m_Label) { assign(other.begin(), other.end()); }
    dynamic_array(dynamic_array&& other) noexcept { swap(other); }
    ~dynamic_array() { deallocate_all(); }

    dynamic_array& operator=(const dynamic_array& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    dynamic_array& operator=(dynamic_array&& other) noexcept
    {
        if (this != &other)
        {
            deallocate_all();
            swap(other);
        }
        return *this;
    }

    // Uses `buffer` (of `count` elements) without owning it; the array copies it into owned
    // memory the first time it has to grow.
    void assign_external(T* buffer, size_t count)
    {
        deallocate_all();
        m_Data = buffer;
        m_Size = count;
        m_Capacity = count | kNotOwnedBit;
    }

    template <typename It>
    void assign(It first, It last)
    {
        clear();
        const size_t n = static_cast<size_t>(std::distance(first, last));
        reserve(n);
        std::uninitialized_copy(first, last, m_Data);
        m_Size = n;
    }

    T* data() { return m_Data; }
    const T* data() const { return m_Data; }
    size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    size_t capacity() const { return m_Capacity & ~kNotOwnedBit; }
    bool owns_data() const { return (m_Capacity & kNotOwnedBit) == 0; }
    MemLabelId label() const { return m_Label; }
    void set_memory_label(MemLabelId label) { m_Label = label; }

    T& operator[](size_t i) { return m_Data[i]; }
    const T& operator[](size_t i) const { return m_Data[i]; }
    T& front() { return m_Data[0]; }
    const T& front() const { return m_Data[0]; }
    T& back() { return m_Data[m_Size - 1]; }
    const T& back() const { return m_Data[m_Size - 1]; }
    iterator begin() { return m_Data; }
    iterator end() { return m_Data + m_Size; }
    const_iterator begin() const { return m_Data; }
    const_iterator end() const { return m_Data + m_Size; }

    // Nothing when the capacity already covers n. Memory the array does not own is copied
    // into new memory under the array's label (which it then owns); owned memory is
    // reallocated under the label (moved element by element for non-trivial types).
    void reserve(size_t n)
    {
        if (n <= capacity())
            return;
        if (n > kMaxElements)
        {
            AssertString("dynamic_array: requested size is too large");
            return;
        }
        T* fresh;
        if (std::is_trivially_copyable_v<T> && owns_data() && m_Data)
            fresh = static_cast<T*>(QUARN_REALLOC_ALIGNED(m_Label, m_Data, n * sizeof(T), Align));
        else
        {
            fresh = static_cast<T*>(QUARN_MALLOC_ALIGNED(m_Label, n * sizeof(T), Align));
            if (fresh && m_Data)
            {
                std::uninitialized_move(m_Data, m_Data + m_Size, fresh);
                std::destroy(m_Data, m_Data + m_Size);
                if (owns_data())
                    QUARN_FREE(m_Label, m_Data);
            }
        }
        if (!fresh)
            return; // the allocator has reported it; the array keeps its elements
        m_Data = fresh;
        m_Capacity = n;
    }

    void push_back(const T& value) { emplace_back(value); }
    void push_back(T&& value) { emplace_back(std::move(value)); }
    template <typename... Args>
    T& emplace_back(Args&&... args)
    {
        if (m_Size == capacity())
        {
            // `args` may refer into this array: build the value before growing.
            T value(std::forward<Args>(args)...);
            grow();
            return *new (m_Data + m_Size++) T(std::move(value));
        }
        return *new (m_Data + m_Size++) T(std::forward<Args>(args)...);
    }
    void pop_back()
    {
        --m_Size;
        std::destroy_at(m_Data + m_Size);
    }

    void resize_initialized(size_t n, const T& value = T())
    {
        if (n > m_Size)
        {
            reserve(n);
            std::uninitialized_fill(m_Data + m_Size, m_Data + n, value);
        }
        else
            std::destroy(m_Data + n, m_Data + m_Size);
        m_Size = n;
    }
    // Grows without initialising new elements (trivial element types only).
    void resize_uninitialized(size_t n)
    {
        static_assert(std::is_trivially_copyable_v<T>, "resize_uninitialized needs a trivial element type");
        reserve(n);
        m_Size = n;
    }

    iterator insert(const_iterator where, const T& value)
    {
        const size_t at = static_cast<size_t>(where - m_Data);
        T copy(value);
        if (m_Size == capacity())
            grow();
        if (at == m_Size)
            new (m_Data + m_Size) T(std::move(copy));
        else
        {
            new (m_Data + m_Size) T(std::move(m_Data[m_Size - 1]));
            std::move_backward(m_Data + at, m_Data + m_Size - 1, m_Data + m_Size);
            m_Data[at] = std::move(copy);
        }
        ++m_Size;
        return m_Data + at;
    }
    iterator erase(const_iterator where) { return erase(where, where + 1); }
    iterator erase(const_iterator first, const_iterator last)
    {
        T* f = m_Data + (first - m_Data);
        T* l = m_Data + (last - m_Data);
        T* newEnd = std::move(l, end(), f);
        std::destroy(newEnd, end());
        m_Size = static_cast<size_t>(newEnd - m_Data);
        return f;
    }

    void clear()
    {
        std::destroy(m_Data, m_Data + m_Size);
        m_Size = 0;
    }
    void clear_dealloc() { deallocate_all(); }
    void shrink_to_fit()
    {
        if (!owns_data() || m_Size == capacity())
            return;
        dynamic_array copy(m_Label);
        copy.reserve(m_Size);
        if (m_Size && !copy.m_Data)
            return; // the allocator has reported it; the array keeps its elements
        if constexpr (std::is_trivially_copyable_v<T>)
        {
            // One copy of the whole block: element by element cost a serialized picture of
            // several megabytes a call per byte.
            if (m_Size)
                std::memcpy(static_cast<void*>(copy.m_Data), m_Data, m_Size * sizeof(T));
            copy.m_Size = m_Size;
        }
        else
            for (T& v : *this)
                copy.emplace_back(std::move(v));
        swap(copy);
    }

    void swap(dynamic_array& other) noexcept
    {
        std::swap(m_Data, other.m_Data);
        std::swap(m_Label, other.m_Label);
        std::swap(m_Size, other.m_Size);
        std::swap(m_Capacity, other.m_Capacity);
    }

private:
    void grow() { reserve(capacity() == 0 ? 1 : capacity() * 2); }
    void deallocate_all()
    {
        std::destroy(m_Data, m_Data + m_Size);
        if (m_Data && owns_data())
            QUARN_FREE(m_Label, m_Data);
        m_Data = nullptr;
        m_Size = 0;
        m_Capacity = 0;
    }

    T* m_Data = nullptr;
    MemLabelId m_Label = kMemDynamicArray;
    size_t m_Size = 0;
    size_t m_Capacity = 0;
};
