#include "Classes/Engine/EngineBindings.h"

#include "Classes/Quarn/DeviceInfo.h"
#include "Classes/Quarn/URLServices.h"
#include "Classes/Quarn/WWWConnection.h"
#include "Classes/QuarnAppController.h"
#include "Platform/PexlaNative/Graphics.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GLES20/ShaderCompilerRelease.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/WWW.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unistd.h>

#include <GLES2/gl2.h>

namespace Quarn
{
void InstallNativeViews();

namespace
{
// A whole download through the engine's request layer, waited for on the calling thread as
// the platform's synchronous reads wait: 60 seconds at most.
bool FetchURL(const std::string& url, std::vector<uint8_t>& body, int& status, std::string& failure, int& code)
{
    WWW* www = CreateWWW(url.c_str(), nullptr, 0, WWW::HeaderMap(), false, 0, 0);
    if (!www)
    {
        failure = "no request could be made";
        code = -1000; // NSURLErrorBadURL
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!www->IsDownloadFinished() && std::chrono::steady_clock::now() < deadline)
    {
        PollWWWConnections();
        if (!www->IsDownloadFinished())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    bool ok = false;
    if (!www->IsDownloadFinished())
    {
        www->Cancel();
        failure = "The request timed out.";
        code = -1001; // NSURLErrorTimedOut
    }
    else if (const char* error = www->GetError())
    {
        failure = error;
        // An HTTP error reads "<status> <text>"; anything else is the connection's failure.
        const int httpStatus = std::atoi(error);
        const bool trust = std::strstr(error, "SSL") || std::strstr(error, "certificate");
        code = httpStatus >= 100 && httpStatus <= 599 ? -1011 : trust ? -1202 : -1004; // NSURLErrorBadServerResponse, ...ServerCertificateUntrusted, ...CannotConnectToHost
        status = httpStatus >= 100 && httpStatus <= 599 ? httpStatus : 0;
    }
    else
    {
        const uint8_t* data = www->GetData();
        body.assign(data, data + www->GetSize());
        status = 200;
        ok = true;
    }
    www->Release();
    return ok;
}

std::string ExecutablePath()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}
} // namespace

void InstallBindingShellHooks()
{
    pexla::uikit::ShellHooks hooks;
    hooks.screenSize = [](double& width, double& height) {
        if (QuarnAppController* c = QuarnAppController::Shared())
        {
            width = c->Screen().GetWidth();
            height = c->Screen().GetHeight();
        }
    };
    hooks.openURL = [](const std::string& url) { return OpenURL(url); };
    // The engine's orientation numbers 1 to 4 are the device's.
    hooks.deviceOrientation = [] {
        QuarnAppController* c = QuarnAppController::Shared();
        return c ? c->Orientation().GetContentOrientation() : 0;
    };
    hooks.model = [] { return GetHardwareModel(); };
    hooks.systemName = [] { return GetSystemName(); };
    hooks.systemVersion = [] { return GetSystemVersion(); };
    hooks.deviceName = [] {
        char name[256] = {};
        return gethostname(name, sizeof name - 1) == 0 ? std::string(name) : std::string("localhost");
    };
    hooks.vendorIdentifier = [] { return std::string(GetDeviceUniqueIdentifier()); };
    hooks.fetchURL = FetchURL;
    hooks.statusText = [](int status) { return LocalizedStringForStatusCode(status); };
    // The bundle is the executable's folder; its information comes from the player settings.
    hooks.bundlePath = [] {
        const std::string exe = ExecutablePath();
        return exe.substr(0, exe.rfind('/'));
    };
    hooks.bundleInfo = [] {
        std::map<std::string, std::string> info;
        const std::string exe = ExecutablePath();
        info["CFBundleExecutable"] = exe.substr(exe.rfind('/') + 1);
        info["CFBundleDevelopmentRegion"] = "en";
        if (PlayerSettings* settings = GetPlayerSettingsPtr())
        {
            info["CFBundleIdentifier"] = settings->iPhoneBundleIdentifier;
            info["CFBundleName"] = settings->productName;
            info["CFBundleDisplayName"] = settings->productName;
        }
        return info;
    };
    pexla::uikit::SetShellHooks(std::move(hooks));
    InstallNativeViews();
}
} // namespace Quarn

namespace Quarn
{
namespace
{
// The overlay's texture, the programs that draw it over the framebuffer (its flat pieces in
// their colours, the others sampled from the texture) and the pieces' vertices.
struct OverlayDrawer
{
    GLuint texture = 0, program = 0, flatProgram = 0, buffer = 0;
    GLint positionSlot = -1, sampler = -1, flatPositionSlot = -1, flatColourSlot = -1;
    int textureWidth = 0, textureHeight = 0;
    uint64_t uploaded = 0, buffered = 0;
    int bufferedWidth = 0, bufferedHeight = 0;
    bool primed = false;
    GLsizei flatVertices = 0, sampledVertices = 0;
    std::vector<uint8_t> rgba;
};
OverlayDrawer g_Drawer;

// One corner of a piece: its clip-space position and, for a flat piece, its colour.
struct OverlayVertex
{
    float x, y;
    uint8_t rgba[4];
};

double OverlaySeconds()
{
    const TimeManager* time = GetPlayerLoopContext().time;
    return time ? time->GetCurTime() : 0.0;
}

GLuint Compile(GLenum kind, const char* source)
{
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const char* vertex, const char* fragment)
{
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex), fs = Compile(GL_FRAGMENT_SHADER, fragment);
    GLuint program = 0;
    if (vs && fs)
    {
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        NoteShaderProgramLinked();
    }
    if (vs)
        glDeleteShader(vs);
    if (fs)
        glDeleteShader(fs);
    return program;
}

bool MakeDrawer()
{
    if (g_Drawer.program)
        return true;
    // Positions in clip space; the image's rows start at the top.
    static const char* vertex = "attribute vec2 p; varying vec2 uv;\n"
                                "void main() { uv = vec2(p.x * 0.5 + 0.5, 0.5 - p.y * 0.5); gl_Position = vec4(p, 0.0, 1.0); }\n";
    static const char* fragment = "precision mediump float; varying vec2 uv; uniform sampler2D overlay;\n"
                                  "void main() { gl_FragColor = texture2D(overlay, uv); }\n";
    static const char* flatVertex = "attribute vec2 p; attribute vec4 c; varying vec4 colour;\n"
                                    "void main() { colour = c; gl_Position = vec4(p, 0.0, 1.0); }\n";
    static const char* flatFragment = "precision mediump float; varying vec4 colour;\n"
                                      "void main() { gl_FragColor = colour; }\n";
    g_Drawer.program = Link(vertex, fragment);
    g_Drawer.flatProgram = Link(flatVertex, flatFragment);
    if (!g_Drawer.program || !g_Drawer.flatProgram)
        return false;
    g_Drawer.flatPositionSlot = glGetAttribLocation(g_Drawer.flatProgram, "p");
    g_Drawer.flatColourSlot = glGetAttribLocation(g_Drawer.flatProgram, "c");
    g_Drawer.positionSlot = glGetAttribLocation(g_Drawer.program, "p");
    g_Drawer.sampler = glGetUniformLocation(g_Drawer.program, "overlay");
    glGenBuffers(1, &g_Drawer.buffer);
    glGenTextures(1, &g_Drawer.texture);
    glBindTexture(GL_TEXTURE_2D, g_Drawer.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

// Copies a part of the overlay into the texture: cairo's premultiplied native-endian ARGB to
// GL's RGBA bytes.
void Upload(const pexla::uikit::OverlayImage& o, const pexla::uikit::PixelRect& r)
{
    if (r.Empty())
        return;
    g_Drawer.rgba.resize(size_t(r.width) * size_t(r.height) * 4);
    for (int y = 0; y < r.height; ++y)
    {
        const uint8_t* src = o.pixels + size_t(r.y + y) * size_t(o.stride) + size_t(r.x) * 4;
        uint8_t* d = &g_Drawer.rgba[size_t(y) * size_t(r.width) * 4];
        for (int x = 0; x < r.width; ++x, src += 4, d += 4)
        {
            uint32_t p;
            std::memcpy(&p, src, 4);
            d[0] = uint8_t(p >> 16);
            d[1] = uint8_t(p >> 8);
            d[2] = uint8_t(p);
            d[3] = uint8_t(p >> 24);
        }
    }
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, r.x, r.y, r.width, r.height, GL_RGBA, GL_UNSIGNED_BYTE, g_Drawer.rgba.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

// Fills the vertex buffer with the overlay's pieces as triangles, the flat ones first.
void BufferPieces(const pexla::uikit::OverlayImage& o, int width, int height)
{
    std::vector<OverlayVertex> vertices;
    vertices.reserve(o.pieces.size() * 6);
    for (int sampled = 0; sampled < 2; ++sampled)
    {
        for (const pexla::uikit::OverlayPiece& piece : o.pieces)
        {
            if (piece.sampled != (sampled == 1))
                continue;
            // Pixel rectangles to clip space (the image's rows start at the top).
            const pexla::uikit::PixelRect& r = piece.rect;
            const float x0 = float(r.x) / float(width) * 2 - 1, x1 = float(r.x + r.width) / float(width) * 2 - 1;
            const float y0 = 1 - float(r.y + r.height) / float(height) * 2, y1 = 1 - float(r.y) / float(height) * 2;
            const uint32_t c = piece.colour;
            const uint8_t rgba[4] = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(c >> 24)};
            for (const auto& corner : {std::make_pair(x0, y0), std::make_pair(x1, y0), std::make_pair(x0, y1), std::make_pair(x1, y0),
                                       std::make_pair(x1, y1), std::make_pair(x0, y1)})
                vertices.push_back({corner.first, corner.second, {rgba[0], rgba[1], rgba[2], rgba[3]}});
        }
        if (sampled == 0)
            g_Drawer.flatVertices = GLsizei(vertices.size());
    }
    g_Drawer.sampledVertices = GLsizei(vertices.size()) - g_Drawer.flatVertices;
    glBindBuffer(GL_ARRAY_BUFFER, g_Drawer.buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(OverlayVertex)), vertices.data(), GL_DYNAMIC_DRAW);
}

// The drawer's vertex buffer: its flat pieces, then its sampled ones, over the bound
// framebuffer with premultiplied alpha. The graphics device is told its state changed.
void DrawPieces(int width, int height)
{
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindBuffer(GL_ARRAY_BUFFER, g_Drawer.buffer);
    const GLsizei stride = sizeof(OverlayVertex);
    if (g_Drawer.flatVertices > 0)
    {
        glUseProgram(g_Drawer.flatProgram);
        glEnableVertexAttribArray(GLuint(g_Drawer.flatPositionSlot));
        glEnableVertexAttribArray(GLuint(g_Drawer.flatColourSlot));
        glVertexAttribPointer(GLuint(g_Drawer.flatPositionSlot), 2, GL_FLOAT, GL_FALSE, stride, nullptr);
        glVertexAttribPointer(GLuint(g_Drawer.flatColourSlot), 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(offsetof(OverlayVertex, rgba)));
        glDrawArrays(GL_TRIANGLES, 0, g_Drawer.flatVertices);
        glDisableVertexAttribArray(GLuint(g_Drawer.flatColourSlot));
        glDisableVertexAttribArray(GLuint(g_Drawer.flatPositionSlot));
    }
    if (g_Drawer.sampledVertices > 0)
    {
        glUseProgram(g_Drawer.program);
        glUniform1i(g_Drawer.sampler, 0);
        glEnableVertexAttribArray(GLuint(g_Drawer.positionSlot));
        glVertexAttribPointer(GLuint(g_Drawer.positionSlot), 2, GL_FLOAT, GL_FALSE, stride, nullptr);
        glDrawArrays(GL_TRIANGLES, g_Drawer.flatVertices, g_Drawer.sampledVertices);
        glDisableVertexAttribArray(GLuint(g_Drawer.positionSlot));
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (IsGfxDeviceCreated())
        GetGfxDevice().InvalidateState();
}

// The software renderer generates the code of a program when it is linked and of each state it
// is first drawn in, and its code generator's pages (about 23 MB) then come back. The drawer
// used to be made at the first alert of a run, over a scene's whole memory: the run's highest
// point. So while a start's or a scene's links hold the compiler (and those pages are in), a
// frame with no overlay makes the drawer and draws each program once in the state of a real
// draw, with a texture of the same kind as the overlay's and nothing covered; the first alert
// then generates no code.
void PrimeDrawer(int width, int height)
{
    g_Drawer.primed = true;
    if (!MakeDrawer())
        return;
    const auto side = [](int n) { return n > 0 && (n & (n - 1)) == 0 ? 1 : 3; };
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, g_Drawer.texture);
    g_Drawer.textureWidth = side(width);
    g_Drawer.textureHeight = side(height);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, g_Drawer.textureWidth, g_Drawer.textureHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    g_Drawer.uploaded = 0;
    // Two triangles with no area, one for each program.
    const OverlayVertex none[6] = {};
    glBindBuffer(GL_ARRAY_BUFFER, g_Drawer.buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof none), none, GL_DYNAMIC_DRAW);
    g_Drawer.flatVertices = 3;
    g_Drawer.sampledVertices = 3;
    DrawPieces(width, height);
    // The first overlay fills the buffer again.
    g_Drawer.buffered = UINT64_MAX;
}

} // namespace

// Draws the overlay (premultiplied alpha) over the bound framebuffer: its flat pieces (under a
// shown alert most of the frame is its dim alone) in their colours, the rest sampled from the
// texture, uploaded where it changed. With no overlay, the drawer is made and primed while the
// compiler is held (PrimeDrawer).
void DrawNativeViews(int width, int height)
{
    const pexla::uikit::OverlayImage* o = pexla::uikit::UpdateOverlay(width, height, OverlaySeconds());
    if (!o)
    {
        if (!g_Drawer.primed && !g_Drawer.program && g_FramesSinceShaderProgramLink.load(std::memory_order_relaxed) >= 0)
            PrimeDrawer(width, height);
        return;
    }
    if (!MakeDrawer())
        return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, g_Drawer.texture);
    if (g_Drawer.textureWidth != o->width || g_Drawer.textureHeight != o->height)
    {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, o->width, o->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        g_Drawer.textureWidth = o->width;
        g_Drawer.textureHeight = o->height;
        g_Drawer.uploaded = 0;
    }
    if (g_Drawer.uploaded != o->version)
    {
        // The texture holds the last version but one: only what changed since; else all the
        // image holds beside its flat dim.
        Upload(*o, g_Drawer.uploaded + 1 == o->version ? o->changed : o->content);
        g_Drawer.uploaded = o->version;
    }
    if (g_Drawer.buffered != o->version || g_Drawer.bufferedWidth != width || g_Drawer.bufferedHeight != height)
    {
        BufferPieces(*o, width, height);
        g_Drawer.buffered = o->version;
        g_Drawer.bufferedWidth = width;
        g_Drawer.bufferedHeight = height;
    }
    DrawPieces(width, height);
}

void BlendNativeViewsOverFrame(uint8_t* rgba, int width, int height)
{
    pexla::uikit::BlendOverlay(rgba, width, height, OverlaySeconds());
}

void InstallNativeViews()
{
    QuarnAppController* c = QuarnAppController::Shared();
    if (!c)
        return;
    c->GfxHost().drawOverlay = DrawNativeViews;
    if (TouchEventSource* source = c->TouchSource())
        source->SetInterceptor([](int phase, float x, float y) { return pexla::uikit::OverlayTouch(phase, x, y); });
}
} // namespace Quarn
