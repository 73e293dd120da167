// Vertex buffers of the OpenGL ES 2.0 device.
#pragma once

#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <vector>

// Where each channel of a draw is read from, and how.
struct VertexAttribSources
{
    // The four arrays are parallel: one channel number picks the address, stride, component count
    // and type that belong together. All start at zero, so a channel nobody fills has a null
    // address.
    const void* address[kShaderChannelCount] = {};
    int stride[kShaderChannelCount] = {};
    int components[kShaderChannelCount] = {};
    uint32_t glType[kShaderChannelCount] = {};
};

// Enables and points the GL attribute arrays that the bindings need, leaving out the
// channels in `missingChannels`; arrays are switched only when the set changes.
void SetupVertexAttributes(const ShaderChannelBindings& bindings, const VertexAttribSources& sources, uint32_t missingChannels);
void ResetVertexAttribArrays();
// GL attribute location of a shader input (-1 for inputs without one).
int VertexComponentToAttribLocation(int target);

// Records a GL buffer's storage with the memory statistics (key: name | 0xC0000000).
void RegisterGLBufferMemory(uint32_t name, int bytes);
void UnregisterGLBufferMemory(uint32_t name);

class GLES2VBO : public BufferedVBO
{
public:
    GLES2VBO();
    ~GLES2VBO() override;

    void UpdateVertexData(const VertexBufferData& buffer) override;
    void UpdateIndexData(const IndexBufferData& buffer) override;
    // The start is given in bytes but the length in indices. Indices are 16 bits wide, so a range
    // that begins at index 6 has firstIndexByte 12.
    void DrawVBO(const ShaderChannelBindings& bindings, int firstIndexByte, int indexCount, int topology, int firstVertex, int vertexCount) override;
    void DrawCustomIndexed(const ShaderChannelBindings& bindings, const uint16_t* indices, int indexCount, int topology, int firstVertex,
                           int vertexCount) override;
    void Recreate() override;
    bool MapVertexStream(VertexStreamMapping& out, int stream) override;
    void UnmapVertexStream(int stream) override;
    bool IsVertexBufferLost() const override;
    bool IsIndexBufferLost() const override;
    bool HasNoVertexBufferObject() const override { return !m_UseGLVertexBuffer; }
    bool HasNoIndexBufferObject() const override { return !m_UseGLIndexBuffer; }
    int GetCPUCopySize() const override { return 0; }
    void MarkBuffersLost() override;
    // Virtual, yet a call made while ~GLES2VBO runs reaches this class's version, because any
    // derived part is already destroyed by then.
    virtual void DeleteBuffers();

    // Gives 0, GL's name for no buffer, while the current slot is still empty.
    uint32_t GetCurrentVertexBuffer() const { return m_VertexBuffers[m_CurrentBuffer]; }
    uint32_t GetIndexBuffer() const { return m_IndexBuffer; }
    int GetGLVertexBufferCount() const;

private:
    void UploadVertexData(bool forceFullStorage, const uint8_t* source);
    void UploadIndexData();
    // GL reads the index pointer of a draw as a byte offset while an element buffer is bound, and
    // as a memory address when none is. `indexBuffer` and `indices` therefore have to be chosen
    // together.
    void Draw(const ShaderChannelBindings& bindings, uint32_t indexBuffer, const void* indices, int indexCount, int primitiveCount,
              int topology, int vertexCount);

    ChannelInfo m_DrawChannels[kShaderChannelCount];
    dynamic_array<uint16_t> m_Indices{kMemVertexData}; // own copy: the mesh may move its array
    uint32_t m_VertexBuffers[3] = {0, 0, 0};
    // Slot of m_VertexBuffers in use; it has to stay within 0 to 2, since GetCurrentVertexBuffer
    // does not check it.
    int m_CurrentBuffer = 0;
    uint32_t m_IndexBuffer = 0;
    int m_IndexBufferSize = 0;
    // Neither usage field has an initializer here, unlike the members around them, so they must be
    // assigned before they are read.
    uint32_t m_VertexUsage;
    uint32_t m_IndexUsage;
    bool m_UseGLVertexBuffer = true;
    bool m_UseGLIndexBuffer = true;
    int m_GLDataSize = 0;
    bool m_ColorsOpaque = false; // every vertex colour has alpha 1 (as last uploaded)
};

class DynamicBufferRing
{
public:
    DynamicBufferRing(uint32_t target, int size, int bufferCount);
    ~DynamicBufferRing();
    void* Acquire(int bytes);
    void Release(int bytes);
    // A negative m_LastFilled means no buffer has been filled yet; the answer is then 0 instead of
    // an index outside the array.
    uint32_t GetLastFilled() const { return m_LastFilled < 0 ? 0 : m_Buffers[size_t(m_LastFilled)]; }
    int GetNextStorageSize() const { return m_Sizes[size_t(m_Next)]; }
    void CreateBuffers();

private:
    uint32_t m_Target;
    std::vector<uint32_t> m_Buffers;
    std::vector<int> m_Sizes;
    [[maybe_unused]] bool m_Mapping = false;
    int m_Next = 0;
    int m_LastFilled = -1;
    uint8_t* m_Staging = nullptr;
    int m_StagingCapacity = 0;
    int m_Requested = 0;
};

class DynamicGLES2VBO : public DynamicVBO
{
public:
    DynamicGLES2VBO();
    ~DynamicGLES2VBO() override;

    bool GetChunk(uint32_t channelMask, int maxVertices, int maxIndices, int renderMode, void** outVB, void** outIB) override;
    void ReleaseChunk(int actualVertices, int actualIndices) override;
    void DrawChunk(const ShaderChannelBindings& bindings) override;
    void Recreate() override;

    void* AcquireSharedMemory(uint32_t target, int bytes);
    uint32_t ReleaseSharedMemory(int bytes);
    // Judged by the vertex pointer alone; m_ClientIB plays no part in the answer.
    bool UsesClientMemory() const { return m_ClientVB != nullptr; }

private:
    DynamicBufferRing* ChooseRing(DynamicBufferRing* small, DynamicBufferRing* large, int bytes) const;
    // Pointer and capacity are both taken by reference, so a call can replace the two together and
    // keep them matching.
    void GrowClient(uint8_t*& buffer, int& capacity, int bytes);
    uint32_t GetQuadIndexBuffer();

    // Held as integers wide enough for a pointer, which suits both meanings of a GL attribute
    // pointer: a memory address, or a byte offset into the bound buffer.
    uintptr_t m_ChannelAddress[kShaderChannelCount] = {};
    int m_RenderMode = 0;
    DynamicBufferRing* m_VertexRing = nullptr;
    DynamicBufferRing* m_LargeVertexRing = nullptr;
    DynamicBufferRing* m_IndexRing = nullptr;
    DynamicBufferRing* m_LargeIndexRing = nullptr;
    DynamicBufferRing* m_CurrentVertexRing = nullptr;
    DynamicBufferRing* m_CurrentIndexRing = nullptr;
    DynamicBufferRing* m_SharedRing = nullptr;
    // A 16-bit index reaches vertices 0 to 65535, so at four vertices a quad these can address at
    // most 16384 quads.
    uint16_t* m_QuadIndices = nullptr;
    uint32_t m_QuadIndexBuffer = 0;
    uint8_t* m_ClientVB = nullptr;
    int m_ClientVBCapacity = 0;
    uint8_t* m_ClientIB = nullptr;
    int m_ClientIBCapacity = 0;
};
