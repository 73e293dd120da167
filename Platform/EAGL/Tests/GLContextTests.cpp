#include "Platform/EAGL/GLContext.h"

#include <GLES2/gl2.h>
#include <X11/Xlib.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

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

namespace
{
std::vector<XErrorEvent> g_PassedOn;
int RecordError(Display*, XErrorEvent* error)
{
    g_PassedOn.push_back(*error);
    return 0;
}
} // namespace

// A window is given the focus as soon as it is made, and the X server answers BadMatch while the
// window manager has not mapped it yet; Xlib's default handler then ended the player. That one
// error is passed over; every other error, of the same request or the same kind, goes on to the
// handler that was there before.
TEST(GLContext, AFocusMismatchOnAnUnmappedWindowIsPassedOverAndOtherErrorsGoOn)
{
    if (access("/usr/bin/Xvfb", X_OK) != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"/usr/bin/Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "64x64x24", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t server = 0;
    ASSERT_EQ(posix_spawn(&server, argv[0], &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    Display* display = number.empty() ? nullptr : XOpenDisplay((":" + number).c_str());
    if (display)
    {
        XSetErrorHandler(RecordError);
        IgnoreFocusOfUnmappedWindows();
        IgnoreFocusOfUnmappedWindows();
        const Window root = DefaultRootWindow(display);
        const Window unmapped = XCreateSimpleWindow(display, root, 0, 0, 8, 8, 0, 0, 0);
        struct Case
        {
            const char* what;
            std::function<void()> call;
            int passedOnError; // 0: passed over
        };
        const Case cases[] = {
            {"focus to an unmapped window", [&] { XSetInputFocus(display, unmapped, RevertToParent, CurrentTime); }, 0},
            {"focus to no window", [&] { XSetInputFocus(display, unmapped + 1000, RevertToParent, CurrentTime); }, BadWindow},
            {"a border on an input-only window", [&] { XCreateWindow(display, root, 0, 0, 8, 8, 1, 0, InputOnly, CopyFromParent, 0, nullptr); }, BadMatch},
        };
        for (const Case& test : cases)
        {
            g_PassedOn.clear();
            test.call();
            XSync(display, False);
            if (test.passedOnError == 0)
                EXPECT_TRUE(g_PassedOn.empty()) << test.what;
            else
            {
                ASSERT_EQ(g_PassedOn.size(), 1u) << test.what;
                EXPECT_EQ(g_PassedOn[0].error_code, test.passedOnError) << test.what;
            }
        }
        XSetErrorHandler(nullptr);
        XCloseDisplay(display);
    }
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    ASSERT_NE(display, nullptr) << "Xvfb gave no display";
}
