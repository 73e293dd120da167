/*
 * Feeds mesh and transient geometry to OpenGL ES 2.0 as vertex and index buffers, or as plain
 * client memory where the capabilities ask for it. GLES2VBO holds the data of a mesh: an update
 * copies and uploads it, and the draw calls end in Draw, which binds buffers, sets attributes and
 * issues the GL call. DynamicGLES2VBO serves geometry rebuilt for each draw, in the order
 * GetChunk, ReleaseChunk, DrawChunk, over rings of GL buffers filled from staging memory. Both
 * share SetupVertexAttributes and the device's mask of enabled attribute arrays, which must match
 * the real GL state. After a lost context, Recreate replaces the dead buffer names.
 */
#include "Runtime/GfxDevice/GLES20/VBOGLES20.h"

#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <algorithm>
#include <cstring>

namespace
{
GfxDeviceGLES20& CurrentDeviceGLES20() { return static_cast<GfxDeviceGLES20&>(GetGfxDevice()); }

// Indexed by topology. GL ES has no quad primitive, so quads map to GL_TRIANGLES and rely on
// DrawVBO having rewritten their indices first.
const GLenum kTopologyGL[] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLES, GL_LINES, GL_LINE_STRIP, GL_POINTS};

// Used for statistics, not for the GL call. Quads count as two triangles each and leftover indices
// are dropped: 10 quad indices give 10 / 4 * 2 = 4.
int PrimitiveCount(int topology, int count)
{
    switch (topology)
    {
    case kTopologyTriangles: return count / 3;
    case kTopologyTriangleStrip: return count - 2;
    case kTopologyQuads: return count / 4 * 2;
    case kTopologyLines: return count / 2;
    case kTopologyLineStrip: return count - 1;
    default: return count;
    }
}

// Indexed by shader channel: the vertex component that SetupVertexAttributes drops when the mesh
// has no data for that channel.
const int kCanonicalTargetOfChannel[kShaderChannelCount] = {kVertexCompVertex, kVertexCompNormal, kVertexCompColor,
                                                           kVertexCompTexCoord0, kVertexCompTexCoord1, kVertexCompTexCoord2};

// For non-negative v and positive step: RoundUp(1600, 1024) is 2048, and an exact multiple stays
// as it is.
int RoundUp(int v, int step) { return (v + step - 1) / step * step; }
} // namespace

namespace
{
// The memory tracker is keyed by address, so a buffer name is turned into a pointer-like key: name
// 5 becomes 0xC0000005. The result is only a key and must not be dereferenced.
void* BufferKey(uint32_t name) { return reinterpret_cast<void*>(uintptr_t(name | 0xC0000000u)); }
} // namespace

// Records GL storage under the buffer's name. Name 0 is ignored; when a buffer gets storage of a
// new size, callers unregister the old record first.
void RegisterGLBufferMemory(uint32_t name, int bytes)
{
    if (name)
        RegisterExternalAllocation(BufferKey(name), size_t(bytes), nullptr, __FILE__, __LINE__);
}

// Accepts 0, so callers can pass names that were not created yet or were already cleared.
void UnregisterGLBufferMemory(uint32_t name)
{
    if (name)
        UnregisterExternalAllocation(BufferKey(name));
}

// Position, colour and normal take locations 0, 1 and 2, and texture coordinates follow. Generated
// texture coordinates use 3 + unit in SetupVertexAttributes, so both numberings must stay in step
// with the shaders. -1 means the component has no attribute, and the caller skips it.
int VertexComponentToAttribLocation(int target)
{
    switch (target)
    {
    case kVertexCompVertex: return 0;
    case kVertexCompColor: return 1;
    case kVertexCompNormal: return 2;
    default: return target >= kVertexCompTexCoord0 && target <= kVertexCompTexCoord7 ? target - 2 : -1;
    }
}

// Collects the pointers to set, then applies them and brings the enabled arrays in line. The
// caller must have bound GL_ARRAY_BUFFER already, because glVertexAttribPointer captures that
// binding: with a buffer bound the address is an offset into it, with 0 bound it is a client
// pointer.
void SetupVertexAttributes(const ShaderChannelBindings& bindings, const VertexAttribSources& src, uint32_t missingChannels)
{
    GfxDeviceGLES20& device = CurrentDeviceGLES20();
    uint32_t targets = bindings.targetMask;
    for (int c = 0; c < kShaderChannelCount; ++c)
        if (missingChannels & (1u << c))
            targets &= ~(1u << kCanonicalTargetOfChannel[c]);
    uint32_t wanted = 0;
    // One attribute to set. normalizedByType is false for generated texture coordinates, which
    // take the raw position or normal values.
    struct Pointer
    {
        int location;
        int channel;
        bool normalizedByType;
    };
    Pointer pointers[32];
    int pointerCount = 0;
    for (int t = 0; t < kVertexCompCount; ++t)
    {
        if (!(targets & (1u << t)))
            continue;
        const int location = VertexComponentToAttribLocation(t);
        const int channel = bindings.sourceForTarget[t];
        if (location < 0 || channel < 0)
            continue;
        wanted |= 1u << location;
        pointers[pointerCount++] = {location, channel, true};
    }
    // Texture units that generate coordinates from the position read the position channel through
    // their own texture coordinate attribute. These entries come after the ordinary ones, so for
    // the same location the later pointer replaces the mesh's own coordinates.
    if (device.AnyTexGenPositionBased() && (bindings.sourceMask & (1u << kShaderChannelVertex)))
        for (int unit = 0; unit < gGraphicsCaps.maxTexUnits; ++unit)
            if (device.IsTexGenPositionBased(unit))
            {
                wanted |= 1u << (3 + unit);
                pointers[pointerCount++] = {3 + unit, kShaderChannelVertex, false};
            }
    if (device.AnyTexGenNormalBased() && (bindings.sourceMask & (1u << kShaderChannelNormal)))
        for (int unit = 0; unit < gGraphicsCaps.maxTexUnits; ++unit)
            if (device.IsTexGenNormalBased(unit))
            {
                wanted |= 1u << (3 + unit);
                pointers[pointerCount++] = {3 + unit, kShaderChannelNormal, false};
            }
    // A reference into the device: it is the cached set of enabled arrays, and the write at the
    // end of this function updates the cache.
    uint32_t& enabled = device.EnabledAttribArrays();
    for (int i = 0; i < pointerCount; ++i)
    {
        const Pointer& p = pointers[i];
        if (!(enabled & (1u << p.location)))
            glEnableVertexAttribArray(GLuint(p.location));
        GLboolean normalized = GL_FALSE;
        // Position stays unnormalized and colour is normalized, so byte 255 reads as 1.0. Other
        // attributes are normalized only when stored as signed bytes, so a packed normal component
        // of 127 reads as 1.0, while floats pass unchanged.
        if (p.normalizedByType)
            normalized = p.location == 0 ? GL_FALSE : (p.location == 1 ? GL_TRUE : (src.glType[p.channel] == GL_BYTE ? GL_TRUE : GL_FALSE));
        glVertexAttribPointer(GLuint(p.location), src.components[p.channel], src.glType[p.channel], normalized, src.stride[p.channel],
                              src.address[p.channel]);
    }
    // Arrays left over from the previous draw must go off, or GL could still fetch through their
    // old pointers. With enabled 0b1011 and wanted 0b0011, only location 3 is disabled.
    const uint32_t toDisable = enabled & ~wanted;
    for (int loc = 0; loc < 32; ++loc)
        if (toDisable & (1u << loc))
            glDisableVertexAttribArray(GLuint(loc));
    enabled = wanted;
}

// Disables the arrays in GL without consulting the cached mask, then clears the mask so the next
// SetupVertexAttributes enables what it needs again. Use it when the cache may no longer match GL.
void ResetVertexAttribArrays()
{
    glDisableVertexAttribArray(0);
    glDisableVertexAttribArray(2);
    glDisableVertexAttribArray(1);
    // Units beyond the attribute limit are skipped, as glDisableVertexAttribArray raises an error
    // for an index out of range.
    for (int unit = 0; unit < gGraphicsCaps.maxTexUnits; ++unit)
        if (3 + unit < gGraphicsCaps.maxVertexAttribs)
            glDisableVertexAttribArray(GLuint(3 + unit));
    // The mask lives in the device, so it can be cleared only while one exists.
    if (IsGfxDeviceCreated())
        CurrentDeviceGLES20().EnabledAttribArrays() = 0;
}

GLES2VBO::GLES2VBO() : m_VertexUsage(GL_STATIC_DRAW), m_IndexUsage(GL_STATIC_DRAW) {}

GLES2VBO::~GLES2VBO() { DeleteBuffers(); }

int GLES2VBO::GetGLVertexBufferCount() const
{
    int n = 0;
    for (uint32_t b : m_VertexBuffers)
        n += b != 0;
    return n;
}

// Takes over the stream and channel layout, checks whether the colours are opaque, then uploads
// either straight from the source or from the object's own copy.
void GLES2VBO::UpdateVertexData(const VertexBufferData& buffer)
{
    // Read before the new layout is computed, so that growth can be detected afterwards and force
    // new GL storage.
    const int oldSize = m_DataSize;
    std::memcpy(m_Streams, buffer.streams, sizeof(m_Streams));
    std::memcpy(m_DrawChannels, buffer.channels, sizeof(m_DrawChannels));
    m_ColorsOpaque = false;
    const ChannelInfo& colour = buffer.channels[kShaderChannelColor];
    if (colour.IsValid() && colour.format == kChannelFormatColor && buffer.buffer && buffer.vertexCount > 0)
    {
        const StreamInfo& stream = buffer.streams[colour.stream];
        // Index of the last alpha byte to be read. With stride 16, colour at 12 and 10 vertices in
        // a stream at 0 it is 9 * 16 + 12 + 3 = 159, so the buffer must hold at least 160 bytes.
        // If it does not, the colours simply count as not opaque.
        const size_t last = stream.offset + size_t(buffer.vertexCount - 1) * stream.stride + colour.offset + 3;
        if (last < size_t(buffer.bufferSize))
        {
            const uint8_t* alpha = buffer.buffer + stream.offset + colour.offset + 3;
            m_ColorsOpaque = true;
            // Stops at the first alpha below 255, so only fully opaque meshes pay for the whole
            // scan.
            for (int i = 0; i < buffer.vertexCount && m_ColorsOpaque; ++i, alpha += stream.stride)
                m_ColorsOpaque = *alpha == 255;
        }
    }
    // A static buffer keeps no copy of its vertices once they are in GL: when the source
    // already lies as the copy would, it goes to GL straight from there.
    if (!HasStreamOfMode(kStreamModeDynamic) && !HasStreamOfMode(kStreamModeWritePersist) && LayOutVertexData(buffer))
    {
        UnloadSourceVertices();
        UploadVertexData(m_DataSize > oldSize, buffer.buffer);
        return;
    }
    BufferAllVertexData(buffer);
    UploadVertexData(m_DataSize > oldSize, m_VertexData);
}

// Sends m_DataSize bytes from source to one buffer, or to three when a stream is dynamic, since
// MapVertexStream rotates through three. Small dynamic data may stay in client memory instead, and
// then no GL buffer is touched.
void GLES2VBO::UploadVertexData(bool forceFullStorage, const uint8_t* source)
{
    const bool dynamic = HasStreamOfMode(kStreamModeDynamic);
    const int needed = dynamic ? 3 : 1;
    bool create = false;
    if (m_VertexBuffers[0])
    {
        if (dynamic && !m_VertexBuffers[1])
        {
            // The mesh has just become dynamic: buffers 1 and 2 have no storage yet, and
            // glBufferSubData cannot create any, so the full path is forced.
            create = true;
            forceFullStorage = true;
        }
        else if (!dynamic && m_VertexBuffers[1])
        {
            // No longer dynamic, so the two extra buffers are released and only buffer 0 remains.
            UnregisterGLBufferMemory(m_VertexBuffers[1]);
            UnregisterGLBufferMemory(m_VertexBuffers[2]);
            glDeleteBuffers(2, &m_VertexBuffers[1]);
            m_VertexBuffers[1] = m_VertexBuffers[2] = 0;
        }
    }
    else
    {
        create = true;
        forceFullStorage = true;
    }
    (void)create;
    m_VertexUsage = dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    // Client memory is used only for dynamic data of at most 1024 bytes on devices with that
    // capability: 1024 bytes stay in memory, 1025 go to GL.
    m_UseGLVertexBuffer = !(dynamic && gGraphicsCaps.useClientDynamicArrays) || m_DataSize > 1024;
    if (m_UseGLVertexBuffer)
    {
        for (int i = 0; i < needed; ++i)
        {
            const bool fresh = !m_VertexBuffers[i];
            if (fresh)
                glGenBuffers(1, &m_VertexBuffers[i]);
            glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffers[i]);
            // A static buffer is overwritten by giving it new storage: the driver then need not
            // keep the old contents for draws still queued on them (Mesa also formats a
            // performance warning for every overwrite of a static buffer).
            if (forceFullStorage || m_VertexUsage == GL_STATIC_DRAW)
            {
                glBufferData(GL_ARRAY_BUFFER, m_DataSize, source, m_VertexUsage);
                // Every buffer of this VBO is recorded at the size of the last upload.
                if (fresh || m_GLDataSize != m_DataSize)
                {
                    UnregisterGLBufferMemory(m_VertexBuffers[i]);
                    RegisterGLBufferMemory(m_VertexBuffers[i], m_DataSize);
                }
            }
            else
                glBufferSubData(GL_ARRAY_BUFFER, 0, m_DataSize, source);
            // Counted once per buffer: a dynamic upload of 2000 bytes adds 6000.
            CurrentDeviceGLES20().GetFrameStats().AddUpload(m_DataSize);
        }
        // Set only after the loop, so that each buffer is compared with the previous size. Setting
        // it earlier would leave the second and third buffers with stale memory records.
        // MapVertexStream also uses it as the length to map.
        m_GLDataSize = m_DataSize;
        if (!HasStreamOfMode(kStreamModeWritePersist) && !HasStreamOfMode(kStreamModeDynamic))
            UnloadSourceVertices();
    }
    // With no buffer bound, later client pointers are not mistaken for buffer offsets.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_CurrentBuffer = 0;
}

void GLES2VBO::UpdateIndexData(const IndexBufferData& buffer)
{
    // A null pointer gives an empty range and clears the list, whatever count says. The copy is
    // kept after the upload because quad conversion, client-memory draws and Recreate read it.
    m_Indices.assign(buffer.indices, buffer.indices ? buffer.indices + buffer.count : buffer.indices);
    UploadIndexData();
}

// Uploads m_Indices, at 2 bytes per index, or leaves them in client memory. Small dynamic lists
// stay there on devices with that capability: 512 indices make 1024 bytes and stay, 513 go to GL.
void GLES2VBO::UploadIndexData()
{
    m_IndexUsage = m_IndicesDynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    const int bytes = int(m_Indices.size()) * 2;
    if (m_IndicesDynamic && gGraphicsCaps.useClientDynamicArrays && bytes <= 1024)
    {
        m_UseGLIndexBuffer = false;
        // An earlier GL buffer is dropped. Its size goes to 0 too, which tells Recreate that there
        // is no index buffer to rebuild.
        if (m_IndexBuffer)
        {
            UnregisterGLBufferMemory(m_IndexBuffer);
            glDeleteBuffers(1, &m_IndexBuffer);
            m_IndexBuffer = 0;
            m_IndexBufferSize = 0;
        }
        return;
    }
    m_UseGLIndexBuffer = true;
    const bool fresh = !m_IndexBuffer;
    if (fresh)
        glGenBuffers(1, &m_IndexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, bytes, m_Indices.empty() ? nullptr : m_Indices.data(), m_IndexUsage);
    // The memory record is renewed only for a new buffer or a changed size.
    if (fresh || m_IndexBufferSize != bytes)
    {
        UnregisterGLBufferMemory(m_IndexBuffer);
        RegisterGLBufferMemory(m_IndexBuffer, bytes);
    }
    CurrentDeviceGLES20().GetFrameStats().AddUpload(bytes);
    m_IndexBufferSize = bytes;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// firstIndexByte is a byte offset into the 16-bit indices, so byte 12 is index 6. Quads are
// rewritten as triangles on every draw; other topologies use the stored indices directly.
void GLES2VBO::DrawVBO(const ShaderChannelBindings& bindings, int firstIndexByte, int indexCount, int topology, int, int vertexCount)
{
    const int primitives = PrimitiveCount(topology, indexCount);
    if (topology == kTopologyQuads)
    {
        const int quads = indexCount / 4;
        // Each quad becomes 6 indices of 2 bytes: 8 quad indices are 2 quads, 24 bytes and 12
        // triangle indices.
        const int bytes = quads * 12;
        const uint16_t* src = m_Indices.data() + firstIndexByte / 2;
        // A range that runs past the stored indices draws nothing.
        if (firstIndexByte / 2 + quads * 4 > int(m_Indices.size()))
            return;
        if (gGraphicsCaps.useClientDynamicArrays)
        {
            // With no complete quad, 16 bytes are still allocated, so the request is not for zero
            // bytes. The block can be freed right after Draw, because GL consumes client indices
            // within glDrawElements.
            uint16_t* tmp = static_cast<uint16_t*>(QUARN_MALLOC_ALIGNED(kMemDynamicGeometry, size_t(bytes > 0 ? bytes : 16), 16));
            ConvertQuadIndicesToTriangles(tmp, bytes, src, quads);
            Draw(bindings, 0, tmp, quads * 6, primitives, topology, vertexCount);
            QUARN_FREE(kMemDynamicGeometry, tmp);
        }
        else
        {
            // Without client arrays the triangles go through the dynamic VBO's index ring: fill
            // the staging memory, release it to upload, then draw from the buffer returned. A
            // returned 0 means there is no buffer and the memory itself is passed.
            DynamicGLES2VBO& dyn = static_cast<DynamicGLES2VBO&>(CurrentDeviceGLES20().GetDynamicVBO());
            uint16_t* dst = static_cast<uint16_t*>(dyn.AcquireSharedMemory(GL_ELEMENT_ARRAY_BUFFER, bytes));
            ConvertQuadIndicesToTriangles(dst, bytes, src, quads);
            const uint32_t buffer = dyn.ReleaseSharedMemory(bytes);
            Draw(bindings, buffer, buffer ? nullptr : dst, quads * 6, primitives, topology, vertexCount);
        }
        return;
    }
    // With an index buffer bound, GL takes the pointer argument as a byte offset; otherwise it
    // must be a real address in m_Indices.
    if (m_UseGLIndexBuffer && m_IndexBuffer)
        Draw(bindings, m_IndexBuffer, reinterpret_cast<const void*>(intptr_t(firstIndexByte)), indexCount, primitives, topology, vertexCount);
    else
        Draw(bindings, 0, reinterpret_cast<const uint8_t*>(m_Indices.data()) + firstIndexByte, indexCount, primitives, topology, vertexCount);
}

// Draws this mesh's vertices with the caller's indices, read from client memory, so they must stay
// valid until the call returns.
void GLES2VBO::DrawCustomIndexed(const ShaderChannelBindings& bindings, const uint16_t* indices, int indexCount, int topology, int,
                                 int vertexCount)
{
    Draw(bindings, 0, indices, indexCount, PrimitiveCount(topology, indexCount), topology, vertexCount);
}

// The common end of the indexed draws. An indexBuffer of 0 means that indices is a client address.
void GLES2VBO::Draw(const ShaderChannelBindings& bindings, uint32_t indexBuffer, const void* indices, int indexCount, int primitiveCount,
                    int topology, int vertexCount)
{
    GfxDeviceGLES20& device = CurrentDeviceGLES20();
    // Channels the shader reads but no stream provides; SetupVertexAttributes leaves their usual
    // attributes disabled.
    uint32_t present = 0;
    for (const StreamInfo& s : m_Streams)
        present |= s.channelMask;
    const uint32_t missing = bindings.sourceMask & ~present;
    // Vertex colour counts as present only when the colour input is fed from the colour channel
    // and the mesh has that channel.
    device.SetHasVertexColor(bindings.sourceForTarget[kVertexCompColor] == kShaderChannelColor && !(missing & (1u << kShaderChannelColor)),
                             m_ColorsOpaque);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    const bool gl = m_UseGLVertexBuffer && m_VertexBuffers[m_CurrentBuffer];
    // Must precede SetupVertexAttributes, whose pointers capture this binding.
    glBindBuffer(GL_ARRAY_BUFFER, gl ? m_VertexBuffers[m_CurrentBuffer] : 0);
    VertexAttribSources src;
    static const GLenum kTypes[4] = {GL_FLOAT, GL_HALF_FLOAT_OES, GL_UNSIGNED_BYTE, GL_BYTE};
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const ChannelInfo& info = m_DrawChannels[c];
        if (!info.IsValid())
            continue;
        // Format and position within the vertex come from the channel, while start and stride come
        // from the packed layout, which is how the data lies in the buffer or the copy.
        const StreamInfo& stream = m_PackedStreams[info.stream];
        const uintptr_t offset = uintptr_t(info.offset) + stream.offset;
        src.address[c] = gl ? reinterpret_cast<const void*>(offset) : (m_VertexData ? m_VertexData + offset : nullptr);
        src.stride[c] = stream.stride;
        // A packed colour has 4 byte components, whatever its stated dimension.
        src.components[c] = info.format == kChannelFormatColor ? 4 : info.dimension;
        if (info.format < 4)
            src.glType[c] = kTypes[info.format];
        else
            ErrorString("Vertex channel has invalid type for GLES");
    }
    SetupVertexAttributes(bindings, src, missing);
    device.SetDrawTopology(topology);
    device.BeforeDrawCall(false);
    const int64_t start = GfxGetTicks();
    // Only the GL call is skipped; state is still set and the draw is still counted. The timer
    // covers just this call.
    if (!device.SkipsBackBufferDraw())
        glDrawElements(kTopologyGL[topology], indexCount, GL_UNSIGNED_SHORT, indices);
    device.GetFrameStats().AddDrawCall(primitiveCount, vertexCount, GfxGetTicks() - start);
}

// Rebuilds the buffers after the context was lost.
void GLES2VBO::Recreate()
{
    const bool hadIndexBuffer = m_IndexBufferSize != 0;
    // Clears the old names without deleting them, as they belong to a context that is gone. The
    // uploads below then see no buffers and generate new ones.
    MarkBuffersLost();
    if (m_DataSize != 0)
        UploadVertexData(true, m_VertexData);
    if (hadIndexBuffer)
        UploadIndexData();
}

bool GLES2VBO::MapVertexStream(VertexStreamMapping& out, int stream)
{
    // Colours written through a mapping are not seen here.
    if (stream < 0 || stream >= kMaxVertexStreams || (m_Streams[stream].channelMask & (1u << kShaderChannelColor)))
        m_ColorsOpaque = false;
    const bool dynamic = HasStreamOfMode(kStreamModeDynamic);
    // A dynamic mesh moves on to the next of its three buffers (0, 1, 2, 0), so writing does not
    // have to wait for draws still reading the last one. Draw then uses the buffer chosen here.
    m_CurrentBuffer = dynamic ? (m_CurrentBuffer + 1) % 3 : 0;
    // Without GL mapping the base class does the mapping, and UnmapVertexStream sends the copy to
    // GL if buffers are in use.
    if (!m_UseGLVertexBuffer || (!gGraphicsCaps.hasMapBuffer && !gGraphicsCaps.hasMapBufferRange))
        return BufferedVBO::MapVertexStream(out, stream);
    if (!m_VertexBuffers[m_CurrentBuffer])
        return false;
    glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffers[m_CurrentBuffer]);
    void* mapped = nullptr;
    // The whole buffer is mapped and its old contents are invalidated, so whatever is to be drawn
    // from it must be written again.
    if (gGraphicsCaps.hasMapBufferRange)
        mapped = gGlesExtFunc.glMapBufferRangeEXT(GL_ARRAY_BUFFER, 0, m_GLDataSize, GL_MAP_WRITE_BIT_EXT | GL_MAP_INVALIDATE_BUFFER_BIT_EXT);
    else
        mapped = gGlesExtFunc.glMapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES);
    if (!mapped)
    {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return false;
    }
    // Streams share one buffer, so the caller gets the address where its stream starts.
    out.data = static_cast<uint8_t*>(mapped) + m_PackedStreams[stream].offset;
    out.channelMask = m_PackedStreams[stream].channelMask;
    out.stride = m_PackedStreams[stream].stride;
    out.vertexCount = m_VertexCount;
    // UnmapVertexStream recognises a real GL mapping by m_VertexData being null, so the copy is
    // let go here.
    UnloadSourceVertices();
    m_StreamMapped[stream] = 1;
    return true;
}

// Ends a mapping in one of three ways: nothing for client memory, glUnmapBufferOES for a GL
// mapping, or an upload of the whole copy when m_VertexData was written.
void GLES2VBO::UnmapVertexStream(int stream)
{
    m_StreamMapped[stream] = 0;
    if (!m_UseGLVertexBuffer)
        return;
    glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffers[m_CurrentBuffer]);
    if ((gGraphicsCaps.hasMapBuffer || gGraphicsCaps.hasMapBufferRange) && gGlesExtFunc.glUnmapBufferOES && !m_VertexData)
        gGlesExtFunc.glUnmapBufferOES(GL_ARRAY_BUFFER);
    else if (m_VertexData)
        glBufferSubData(GL_ARRAY_BUFFER, 0, m_DataSize, m_VertexData);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

bool GLES2VBO::IsVertexBufferLost() const { return m_UseGLVertexBuffer && m_VertexBuffers[m_CurrentBuffer] == 0; }
bool GLES2VBO::IsIndexBufferLost() const { return m_UseGLIndexBuffer && m_IndexBuffer == 0; }

// Forgets the names without GL calls, unlike DeleteBuffers, which needs a live context.
void GLES2VBO::MarkBuffersLost()
{
    for (uint32_t b : m_VertexBuffers)
        UnregisterGLBufferMemory(b);
    UnregisterGLBufferMemory(m_IndexBuffer);
    m_VertexBuffers[0] = m_VertexBuffers[1] = m_VertexBuffers[2] = 0;
    m_IndexBuffer = 0;
    m_CurrentBuffer = 0;
    if (!m_UseGLVertexBuffer)
        UnloadSourceVertices();
    // With the flags set and the names 0, both lost checks report true until new buffers are made.
    m_UseGLVertexBuffer = m_UseGLIndexBuffer = true;
}

void GLES2VBO::DeleteBuffers()
{
    for (uint32_t& b : m_VertexBuffers)
        if (b)
        {
            UnregisterGLBufferMemory(b);
            glDeleteBuffers(1, &b);
            b = 0;
        }
    if (m_IndexBuffer)
    {
        UnregisterGLBufferMemory(m_IndexBuffer);
        glDeleteBuffers(1, &m_IndexBuffer);
        m_IndexBuffer = 0;
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// The staging memory is zeroed because CreateBuffers uploads it as the first contents of each
// buffer.
DynamicBufferRing::DynamicBufferRing(uint32_t target, int size, int bufferCount) : m_Target(target)
{
    size = RoundUp(size, 8);
    m_StagingCapacity = size;
    m_Staging = static_cast<uint8_t*>(QUARN_MALLOC_ALIGNED(kMemDynamicGeometry, size_t(size), 32));
    std::memset(m_Staging, 0, size_t(size));
    m_Buffers.assign(size_t(bufferCount), 0);
    m_Sizes.assign(size_t(bufferCount), size);
    CreateBuffers();
}

DynamicBufferRing::~DynamicBufferRing()
{
    for (uint32_t b : m_Buffers)
        UnregisterGLBufferMemory(b);
    glDeleteBuffers(GLsizei(m_Buffers.size()), m_Buffers.data());
    QUARN_FREE(kMemDynamicGeometry, m_Staging);
}

// Runs from the constructor and again after a lost context. The sizes in m_Sizes are kept, so
// buffers that had grown come back at their grown size.
void DynamicBufferRing::CreateBuffers()
{
    for (uint32_t b : m_Buffers)
        UnregisterGLBufferMemory(b); // names of a lost context
    glGenBuffers(GLsizei(m_Buffers.size()), m_Buffers.data());
    for (size_t i = 0; i < m_Buffers.size(); ++i)
    {
        glBindBuffer(m_Target, m_Buffers[i]);
        // Reads m_Sizes[i] bytes of staging, so no buffer may be larger than the staging memory.
        // Release must therefore not be given more bytes than Acquire provided room for.
        glBufferData(m_Target, m_Sizes[i], m_Staging, GL_STREAM_DRAW);
        RegisterGLBufferMemory(m_Buffers[i], m_Sizes[i]);
    }
    glBindBuffer(m_Target, 0);
    m_Next = 0;
    m_LastFilled = -1;
}

// Returns the one staging block of the ring. The next Acquire returns the same block or moves it,
// so a pointer must not be kept beyond its Release.
void* DynamicBufferRing::Acquire(int bytes)
{
    m_Requested = bytes;
    if (m_StagingCapacity < bytes)
    {
        const int grown = RoundUp(bytes, 8);
        m_Staging = static_cast<uint8_t*>(QUARN_REALLOC_ALIGNED(kMemDynamicGeometry, m_Staging, size_t(grown), 32));
        m_StagingCapacity = grown;
    }
    return m_Staging;
}

// Uploads the staging memory to the next buffer in turn. Cycling through many buffers puts
// distance between a write and earlier draws that may still read the same buffer.
void DynamicBufferRing::Release(int bytes)
{
    // 0 stands for the whole size last requested.
    if (bytes == 0)
        bytes = m_Requested;
    const int index = m_Next;
    m_Next = (m_Next + 1) % int(m_Buffers.size());
    m_LastFilled = index;
    glBindBuffer(m_Target, m_Buffers[size_t(index)]);
    // Only this buffer grows, so the buffers of a ring can differ in size.
    if (m_Sizes[size_t(index)] < bytes)
    {
        UnregisterGLBufferMemory(m_Buffers[size_t(index)]);
        glBufferData(m_Target, bytes, m_Staging, GL_STREAM_DRAW);
        RegisterGLBufferMemory(m_Buffers[size_t(index)], bytes);
        m_Sizes[size_t(index)] = bytes;
    }
    else
        glBufferSubData(m_Target, 0, bytes, m_Staging);
    glBindBuffer(m_Target, 0);
    m_Requested = 0;
}

DynamicGLES2VBO::DynamicGLES2VBO()
{
    if (gGraphicsCaps.useClientDynamicArrays)
    {
        // With client arrays, vertices and indices are written to plain memory that GL reads at
        // the draw. If client index arrays are allowed too, no rings are created, which is why
        // Recreate tests each ring for null.
        GrowClient(m_ClientVB, m_ClientVBCapacity, 8096);
        GrowClient(m_ClientIB, m_ClientIBCapacity, 4096);
        if (gGraphicsCaps.useClientIndexArrays)
            return;
    }
    m_VertexRing = new DynamicBufferRing(GL_ARRAY_BUFFER, 8096, 32);
    m_IndexRing = new DynamicBufferRing(GL_ELEMENT_ARRAY_BUFFER, 4096, 16);
    m_LargeVertexRing = new DynamicBufferRing(GL_ARRAY_BUFFER, 32768, 32);
    m_LargeIndexRing = new DynamicBufferRing(GL_ELEMENT_ARRAY_BUFFER, 16384, 32);
}

DynamicGLES2VBO::~DynamicGLES2VBO()
{
    if (m_ClientVB)
        QUARN_FREE(kMemDynamicGeometry, m_ClientVB);
    if (m_ClientIB)
        QUARN_FREE(kMemDynamicGeometry, m_ClientIB);
    delete m_VertexRing;
    delete m_IndexRing;
    delete m_LargeVertexRing;
    delete m_LargeIndexRing;
    if (m_QuadIndexBuffer)
    {
        UnregisterGLBufferMemory(m_QuadIndexBuffer);
        glDeleteBuffers(1, &m_QuadIndexBuffer);
    }
    if (m_QuadIndices)
        QUARN_FREE(kMemDynamicGeometry, m_QuadIndices);
}

// Frees and allocates instead of reallocating: growth loses the old contents and makes earlier
// pointers invalid. A capacity that suffices changes nothing.
void DynamicGLES2VBO::GrowClient(uint8_t*& buffer, int& capacity, int bytes)
{
    if (capacity >= bytes)
        return;
    if (buffer)
        QUARN_FREE(kMemDynamicGeometry, buffer);
    buffer = static_cast<uint8_t*>(QUARN_MALLOC_ALIGNED(kMemDynamicGeometry, size_t(bytes), 32));
    capacity = bytes;
}

// Prefers the small ring until a request exceeds twice its next buffer, or that buffer has grown
// to a quarter of the large one. With sizes 8096 and 32768, s is 16192: 15360 bytes go to the
// small ring, 16384 to the large one.
DynamicBufferRing* DynamicGLES2VBO::ChooseRing(DynamicBufferRing* small, DynamicBufferRing* large, int bytes) const
{
    if (!large)
        return small;
    const int s = 2 * small->GetNextStorageSize();
    return (s < bytes || s >= large->GetNextStorageSize() / 2) ? large : small;
}

// Opens a chunk and returns memory for interleaved vertices and, if needed, 16-bit indices. The
// caller fills it, then calls ReleaseChunk with the actual counts and DrawChunk.
bool DynamicGLES2VBO::GetChunk(uint32_t channelMask, int maxVertices, int maxIndices, int renderMode, void** outVB, void** outIB)
{
    m_InsideChunk = true;
    m_RenderMode = renderMode;
    m_LastChunkChannels = channelMask;
    int stride = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
        if (channelMask & (1u << c))
            stride += GetVertexChannelSize(c);
    m_LastChunkStride = stride;
    // Size is rounded up to whole kilobytes: 100 vertices of 16 bytes need 1600 and get 2048. A
    // count of 0 reserves room for 8 vertices.
    const int vertexBytes = RoundUp(stride * (maxVertices ? maxVertices : 8), 1024);
    if (m_ClientVB)
    {
        GrowClient(m_ClientVB, m_ClientVBCapacity, vertexBytes);
        *outVB = m_ClientVB;
        m_CurrentVertexRing = nullptr;
    }
    else
    {
        m_CurrentVertexRing = ChooseRing(m_VertexRing, m_LargeVertexRing, vertexBytes);
        *outVB = m_CurrentVertexRing->Acquire(vertexBytes);
        if (!*outVB)
            return false;
    }
    if (outIB)
        *outIB = nullptr;
    // Cleared for each chunk, otherwise ReleaseChunk would release the ring of an earlier chunk.
    m_CurrentIndexRing = nullptr;
    // Strips are drawn without indices and quads use the shared quad index buffer, so neither gets
    // index memory and outIB stays null.
    if (maxIndices != 0 && renderMode != kDrawTriangleStrip && renderMode != kDrawQuads)
    {
        const int indexBytes = RoundUp(2 * maxIndices, 1024);
        if (m_ClientIB)
        {
            GrowClient(m_ClientIB, m_ClientIBCapacity, indexBytes);
            if (outIB)
                *outIB = m_ClientIB;
        }
        else
        {
            m_CurrentIndexRing = ChooseRing(m_IndexRing, m_LargeIndexRing, indexBytes);
            void* ib = m_CurrentIndexRing->Acquire(indexBytes);
            if (outIB)
                *outIB = ib;
            return ib != nullptr;
        }
    }
    return true;
}

// Uploads what was written, when it came from a ring, and works out where each channel starts for
// DrawChunk.
void DynamicGLES2VBO::ReleaseChunk(int actualVertices, int actualIndices)
{
    m_InsideChunk = false;
    m_LastChunkVertices = actualVertices;
    m_LastChunkIndices = actualIndices;
    if (!m_ClientVB && m_CurrentVertexRing)
        m_CurrentVertexRing->Release(actualVertices * m_LastChunkStride);
    if (!m_ClientIB && m_CurrentIndexRing)
        m_CurrentIndexRing->Release(2 * actualIndices);
    const bool indexed = m_RenderMode != kDrawTriangleStrip && m_RenderMode != kDrawQuads;
    if (actualVertices == 0 || (indexed && actualIndices == 0))
    {
        // An empty chunk is marked by an empty channel mask, on which DrawChunk returns at once.
        m_LastChunkChannels = 0;
        return;
    }
    // Channels lie in channel order within a vertex. With a GL buffer the base is 0 and the
    // addresses are offsets: a 12-byte position followed by colour gives 0 and 12. In client
    // memory they are real addresses.
    const uintptr_t base = m_ClientVB ? reinterpret_cast<uintptr_t>(m_ClientVB) : 0;
    uintptr_t offset = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if (m_LastChunkChannels & (1u << c))
        {
            m_ChannelAddress[c] = base + offset;
            offset += uintptr_t(GetVertexChannelSize(c));
        }
        else
            m_ChannelAddress[c] = 0;
    }
}

// Built on first use and shared by quad chunks. The CPU copy stays, so after a lost context only
// the GL buffer has to be made again.
uint32_t DynamicGLES2VBO::GetQuadIndexBuffer()
{
    enum
    {
        // 16380 quads use 65520 vertices, so the highest index, 65519, still fits in 16 bits. A
        // quad chunk must not hold more vertices than that.
        kQuads = 16380
    };
    if (!m_QuadIndices)
    {
        m_QuadIndices = static_cast<uint16_t*>(QUARN_MALLOC_ALIGNED(kMemDynamicGeometry, kQuads * 6 * 2, 32));
        for (int q = 0; q < kQuads; ++q)
        {
            // Quad 1 starts at vertex 4 and gives the triangles 5, 6, 4 and 6, 7, 4.
            const uint16_t a = uint16_t(q * 4);
            uint16_t* d = m_QuadIndices + q * 6;
            d[0] = uint16_t(a + 1);
            d[1] = uint16_t(a + 2);
            d[2] = a;
            d[3] = uint16_t(a + 2);
            d[4] = uint16_t(a + 3);
            d[5] = a;
        }
    }
    if (!m_QuadIndexBuffer)
    {
        glGenBuffers(1, &m_QuadIndexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_QuadIndexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, kQuads * 6 * 2, m_QuadIndices, GL_STATIC_DRAW);
        RegisterGLBufferMemory(m_QuadIndexBuffer, kQuads * 6 * 2);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    return m_QuadIndexBuffer;
}

// Draws the last released chunk. It reads the ring's last filled buffer, or the client memory
// itself, so neither may be reused between ReleaseChunk and this call.
void DynamicGLES2VBO::DrawChunk(const ShaderChannelBindings& bindings)
{
    if (m_LastChunkChannels == 0)
        return;
    GfxDeviceGLES20& device = CurrentDeviceGLES20();
    const uint32_t vertexBuffer = m_ClientVB ? 0 : (m_CurrentVertexRing ? m_CurrentVertexRing->GetLastFilled() : 0);
    uint32_t indexBuffer = 0;
    const void* indices = nullptr;
    if (m_RenderMode == kDrawQuads)
        indexBuffer = GetQuadIndexBuffer();
    else if (m_ClientIB)
        indices = m_ClientIB;
    else if (m_CurrentIndexRing)
        indexBuffer = m_CurrentIndexRing->GetLastFilled();
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    int topology = kTopologyTriangles;
    if (m_RenderMode == kDrawTriangleStrip || m_RenderMode == kDrawIndexedTriangleStrip)
        topology = kTopologyTriangleStrip;
    else if (m_RenderMode == kDrawIndexedLines)
        topology = kTopologyLines;
    else if (m_RenderMode == kDrawIndexedPoints)
        topology = kTopologyPoints;
    device.SetDrawTopology(topology);
    device.SetHasVertexColor((m_LastChunkChannels & (1u << kShaderChannelColor)) != 0);
    device.BeforeDrawCall(false);

    VertexAttribSources src;
    // Component counts and types per channel. They must agree with GetVertexChannelSize, from
    // which the stride and the channel offsets were computed.
    static const int kComponents[kShaderChannelCount] = {3, 3, 4, 2, 2, 4};
    static const GLenum kTypes[kShaderChannelCount] = {GL_FLOAT, GL_FLOAT, GL_UNSIGNED_BYTE, GL_FLOAT, GL_FLOAT, GL_FLOAT};
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        src.address[c] = reinterpret_cast<const void*>(m_ChannelAddress[c]);
        src.stride[c] = m_LastChunkStride;
        src.components[c] = kComponents[c];
        src.glType[c] = kTypes[c];
    }
    SetupVertexAttributes(bindings, src, bindings.sourceMask & ~m_LastChunkChannels);

    const bool draw = !device.SkipsBackBufferDraw();
    const int64_t start = GfxGetTicks();
    int primitives = 0;
    switch (m_RenderMode)
    {
    // Indexed quads are drawn as plain triangles, so the caller must already have written 6
    // indices per quad.
    case kDrawIndexedTriangles:
    case kDrawIndexedQuads:
        if (draw)
            glDrawElements(GL_TRIANGLES, m_LastChunkIndices, GL_UNSIGNED_SHORT, indices);
        primitives = m_LastChunkIndices / 3;
        break;
    case kDrawTriangleStrip:
        if (draw)
            glDrawArrays(GL_TRIANGLE_STRIP, 0, m_LastChunkVertices);
        primitives = m_LastChunkVertices - 2;
        break;
    case kDrawQuads:
        // 8 vertices are 2 quads: 8 / 2 * 3 = 12 indices and 4 triangles. The null pointer is
        // offset 0 in the shared quad index buffer.
        if (draw)
            glDrawElements(GL_TRIANGLES, m_LastChunkVertices / 2 * 3, GL_UNSIGNED_SHORT, nullptr);
        primitives = m_LastChunkVertices / 2;
        break;
    case kDrawIndexedTriangleStrip:
        if (draw)
            glDrawElements(GL_TRIANGLE_STRIP, m_LastChunkIndices, GL_UNSIGNED_SHORT, indices);
        primitives = m_LastChunkIndices - 2;
        break;
    case kDrawIndexedLines:
        if (draw)
            glDrawElements(GL_LINES, m_LastChunkIndices, GL_UNSIGNED_SHORT, indices);
        primitives = m_LastChunkIndices / 2;
        break;
    case kDrawIndexedPoints:
        if (draw)
            glDrawElements(GL_POINTS, m_LastChunkIndices, GL_UNSIGNED_SHORT, indices);
        primitives = m_LastChunkIndices;
        break;
    default: return;
    }
    device.GetFrameStats().AddDynamicDrawCall(primitives, m_LastChunkVertices, GfxGetTicks() - start);
}

// Rings are rebuilt now, while the quad index buffer is only forgotten and comes back at the next
// quad draw.
void DynamicGLES2VBO::Recreate()
{
    UnregisterGLBufferMemory(m_QuadIndexBuffer);
    m_QuadIndexBuffer = 0;
    for (DynamicBufferRing* ring : {m_VertexRing, m_IndexRing, m_LargeVertexRing, m_LargeIndexRing})
        if (ring)
            ring->CreateBuffers();
}

// Lends chunk memory for other data, such as converted quad indices, and must be paired with
// ReleaseSharedMemory. It can hand out the very memory a chunk is using, so it must not be called
// between GetChunk and DrawChunk.
void* DynamicGLES2VBO::AcquireSharedMemory(uint32_t target, int bytes)
{
    if (gGraphicsCaps.useClientDynamicArrays && m_ClientVB)
    {
        if (target == GL_ELEMENT_ARRAY_BUFFER)
        {
            GrowClient(m_ClientIB, m_ClientIBCapacity, bytes);
            return m_ClientIB;
        }
        GrowClient(m_ClientVB, m_ClientVBCapacity, bytes);
        return m_ClientVB;
    }
    m_SharedRing = target == GL_ELEMENT_ARRAY_BUFFER ? ChooseRing(m_IndexRing, m_LargeIndexRing, bytes)
                                                     : ChooseRing(m_VertexRing, m_LargeVertexRing, bytes);
    return m_SharedRing->Acquire(bytes);
}

// Returns the buffer holding the uploaded data, or 0 when the memory was client memory and the
// caller must pass its address instead.
uint32_t DynamicGLES2VBO::ReleaseSharedMemory(int bytes)
{
    if (!m_SharedRing)
        return 0;
    m_SharedRing->Release(bytes);
    const uint32_t buffer = m_SharedRing->GetLastFilled();
    m_SharedRing = nullptr;
    return buffer;
}
