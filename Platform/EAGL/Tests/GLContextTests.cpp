#include "Platform/EAGL/GLContext.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdint>

using namespace Quarn;

namespace
{
// The sync-object calls of GLES 3, which the driver's contexts answer.
using GLsyncHandle = struct __GLsync*;
constexpr GLenum kSyncGpuCommandsComplete = 0x9117, kAlreadySignaled = 0x911A;
using FenceSyncFunc = GLsyncHandle (*)(GLenum, GLbitfield);
using ClientWaitSyncFunc = GLenum (*)(GLsyncHandle, GLbitfield, uint64_t);
using DeleteSyncFunc = void (*)(GLsyncHandle);

GLuint Program()
{
    auto shader = [](GLenum kind, const char* source) {
        GLuint s = glCreateShader(kind);
        glShaderSource(s, 1, &source, nullptr);
        glCompileShader(s);
        return s;
    };
    GLuint program = glCreateProgram();
    glAttachShader(program, shader(GL_VERTEX_SHADER, "attribute vec2 p; void main() { gl_Position = vec4(p, 0.0, 1.0); }"));
    glAttachShader(program, shader(GL_FRAGMENT_SHADER, "precision mediump float; uniform float a;"
                                                       " void main() { gl_FragColor = vec4(gl_FragCoord.xy * a, a, 0.5); }"));
    glBindAttribLocation(program, 0, "p");
    glLinkProgram(program);
    return program;
}
} // namespace

// A headless frame ends as a shown one does: when Present returns, the frame's drawing is done.
// A flush alone let the driver's raster threads fall frames behind the main thread, so the time
// of a frame told little of its own drawing.
TEST(GLContext, AHeadlessPresentReturnsWithTheFramesDrawingDone)
{
    GLContext context;
    GLContextOptions options;
    options.headless = true;
    options.width = 512;
    options.height = 512;
    ASSERT_TRUE(context.Create(options)) << context.Error();
    auto fenceSync = reinterpret_cast<FenceSyncFunc>(GLContext::GetProcAddress("glFenceSync"));
    auto clientWaitSync = reinterpret_cast<ClientWaitSyncFunc>(GLContext::GetProcAddress("glClientWaitSync"));
    auto deleteSync = reinterpret_cast<DeleteSyncFunc>(GLContext::GetProcAddress("glDeleteSync"));
    ASSERT_TRUE(fenceSync && clientWaitSync && deleteSync);

    GLuint program = Program();
    glUseProgram(program);
    const GLint alpha = glGetUniformLocation(program, "a");
    const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quad);
    glEnableVertexAttribArray(0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (int frame = 0; frame < 2; ++frame)
    {
        // Enough blended full-screen drawing to keep the raster threads busy well after the
        // commands were handed over.
        for (int layer = 0; layer < 60; ++layer)
        {
            glUniform1f(alpha, 0.01f * float(layer + 1));
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        GLsyncHandle drawn = fenceSync(kSyncGpuCommandsComplete, 0);
        context.Present();
        EXPECT_EQ(clientWaitSync(drawn, 0, 0), kAlreadySignaled) << "frame " << frame;
        deleteSync(drawn);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glDeleteProgram(program);
}
