// Immediate-mode geometry of the OpenGL ES 2.0 device.
#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES20/VBOGLES20.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"

#include <GLES2/gl2.h>
#include <algorithm>
#include <cstdint>
#include <cstring>

// Drops the vertices of an earlier batch but leaves m_ImmCurrent alone, so the last normal, colour
// and texture coordinates carry over, also across the split in ImmediateVertex.
void GfxDeviceGLES20::ImmediateBegin(int primitive)
{
    m_ImmMode = primitive;
    m_ImmVertices.clear();
}

void GfxDeviceGLES20::ImmediateVertex(float x, float y, float z)
{
    const size_t n = m_ImmVertices.size();
    // A long batch is drawn at a primitive boundary before the new vertex is stored: triangles at
    // 2046 vertices (3 × 682), quads at 2044 (4 × 511), so neither is cut in two.
    if (n > 2043 && n % (m_ImmMode == kPrimitiveTriangles ? 3 : 4) == 0)
    {
        const int mode = m_ImmMode;
        ImmediateEnd();
        ImmediateBegin(mode);
    }
    m_ImmCurrent.vertex[0] = x;
    m_ImmCurrent.vertex[1] = y;
    m_ImmCurrent.vertex[2] = z;
    // Each stored vertex copies the whole current state, so normal, colour and coordinates must be
    // set before the position they belong to.
    m_ImmVertices.push_back(m_ImmCurrent);
}

void GfxDeviceGLES20::ImmediateNormal(float x, float y, float z)
{
    m_ImmCurrent.normal[0] = x;
    m_ImmCurrent.normal[1] = y;
    m_ImmCurrent.normal[2] = z;
}

void GfxDeviceGLES20::ImmediateColor(float r, float g, float b, float a)
{
    const float c[4] = {r, g, b, a};
    // Clamping precedes the cast, which truncates: 0.5 gives 127, and 2.0 is stored as 255 instead
    // of overflowing the byte.
    for (int i = 0; i < 4; ++i)
        m_ImmCurrent.color[i] = uint8_t(std::min(std::max(c[i], 0.0f), 1.0f) * 255.0f);
}

void GfxDeviceGLES20::ImmediateTexCoordAll(float x, float y, float z)
{
    for (int unit = 0; unit < gGraphicsCaps.maxTexCoords && unit < 8; ++unit)
    {
        m_ImmCurrent.texCoords[unit][0] = x;
        m_ImmCurrent.texCoords[unit][1] = y;
        m_ImmCurrent.texCoords[unit][2] = z;
    }
}

void GfxDeviceGLES20::ImmediateTexCoord(int unit, float x, float y, float z)
{
    // Negative units are refused like those past the last one: both would write outside
    // the vertex's eight coordinate sets.
    if (unit < 0 || unit >= 8)
    {
        ErrorString("Invalid unit for texcoord");
        return;
    }
    m_ImmCurrent.texCoords[unit][0] = x;
    m_ImmCurrent.texCoords[unit][1] = y;
    m_ImmCurrent.texCoords[unit][2] = z;
}

void GfxDeviceGLES20::ImmediateEnd()
{
    // An empty batch draws nothing; since the vertices are cleared at the end, a second call in a
    // row is a no-op.
    if (m_ImmVertices.empty())
        return;
    const int n = int(m_ImmVertices.size());
    const int bytes = n * int(sizeof(ImmediateVertexData));
    DisableAllAttribArrays();
    DynamicGLES2VBO& dyn = static_cast<DynamicGLES2VBO&>(GetDynamicVBO());
    void* dst = dyn.AcquireSharedMemory(GL_ARRAY_BUFFER, bytes);
    std::memcpy(dst, m_ImmVertices.data(), size_t(bytes));
    // A zero result means no buffer object is used, and the attributes then read straight from
    // dst.
    const uint32_t vertexBuffer = dyn.ReleaseSharedMemory(bytes);
    // With a buffer object bound GL takes each attribute's byte offset in the buffer where a
    // pointer stands; the offset is made a pointer from an integer (offsetting a null pointer
    // is undefined behaviour).
    const uintptr_t base = vertexBuffer ? 0 : reinterpret_cast<uintptr_t>(dst);
    const auto at = [base](uintptr_t offset) { return reinterpret_cast<const void*>(base + offset); };
    if (m_ImmMode == kPrimitiveQuads && !m_ImmQuadIndexBuffer)
    {
        // Built on the first quad batch and then kept. The 12288 bytes hold 6144 16-bit indices,
        // enough for 1024 quads or 4096 vertices; the flush in ImmediateVertex keeps batches below
        // that.
        glGenBuffers(1, &m_ImmQuadIndexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ImmQuadIndexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, 12288, m_ImmQuadIndices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    // glVertexAttribPointer records the buffer bound at the time of the call, so this must come
    // before the attribute setup.
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ImmMode == kPrimitiveQuads ? m_ImmQuadIndexBuffer : 0);
    const GLsizei stride = sizeof(ImmediateVertexData);
    uint32_t enabled = 0;
    // The offsets mirror ImmediateVertexData: position at 0, normal at 12, colour at 24,
    // coordinates from 28 in steps of 12. A change to the struct must be repeated here.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(0));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, at(12));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(24));
    enabled = 7;
    for (int unit = 0; unit < gGraphicsCaps.maxTexImageUnits && unit < 8; ++unit)
        if (3 + unit < gGraphicsCaps.maxVertexAttribs)
        {
            glEnableVertexAttribArray(GLuint(3 + unit));
            glVertexAttribPointer(GLuint(3 + unit), 3, GL_FLOAT, GL_FALSE, stride, at(28 + 12 * uintptr_t(unit)));
            // Bit n stands for attribute n: the three fixed attributes give 7, and unit 0 adds 8.
            enabled |= 1u << (3 + unit);
        }
    m_EnabledAttribs = enabled;
    SetHasVertexColor(true);
    SetDrawTopology(m_ImmMode == kPrimitiveLines ? kTopologyLines : (m_ImmMode == kPrimitiveTriangleStripDeprecated ? kTopologyTriangleStrip : kTopologyTriangles));
    BeforeDrawCall(true);
    const bool draw = !SkipsBackBufferDraw();
    const int64_t start = GfxGetTicks();
    int primitives = 0;
    switch (m_ImmMode)
    {
    case kPrimitiveTriangles:
        if (draw)
            glDrawArrays(GL_TRIANGLES, 0, n);
        primitives = n / 3;
        break;
    case kPrimitiveTriangleStripDeprecated:
        if (draw)
            glDrawArrays(GL_TRIANGLE_STRIP, 0, n);
        primitives = n - 2;
        break;
    case kPrimitiveQuads:
        // Four vertices take six indices, so 8 vertices give 3 × (8 / 2) = 12. The null pointer
        // means offset 0 in the bound index buffer.
        if (draw)
            glDrawElements(GL_TRIANGLES, 3 * (n / 2), GL_UNSIGNED_SHORT, nullptr);
        primitives = n / 2;
        break;
    case kPrimitiveLines:
        if (draw)
            glDrawArrays(GL_LINES, 0, n);
        primitives = n / 2;
        break;
    default: break;
    }
    m_Stats.AddDrawCall(primitives, n, GfxGetTicks() - start);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    DisableAllAttribArrays();
    m_ImmVertices.clear();
}
