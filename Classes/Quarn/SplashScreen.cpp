/*
 * Decodes the launch image into memory and draws it with GLES2. Creating the controller makes the
 * view, which picks and loads the PNG for the orientation; the texture and the program are made by
 * the first Draw that needs them, so a first load makes no GL calls. One process-wide pointer owns
 * the controller and another, without owning, names the latest view. Once something has been
 * drawn, reloading or removing the splash deletes GL objects, so the context that drew it must be
 * current.
 */
#include "Classes/Quarn/SplashScreen.h"
#include "Runtime/GfxDevice/GLES20/ShaderCompilerRelease.h"

#include <GLES2/gl2.h>
#include <png.h>

#include <utility>

namespace Quarn
{
namespace
{
SplashScreen* g_SplashView = nullptr;
std::unique_ptr<SplashScreenController> g_SplashController;

// Larger launch images are refused rather than allocated: no screen needs one, and the pixel
// count would overflow the size computations.
const png_uint_32 kMaxImageSide = 16384;

const char* const kVertexShader = "attribute vec2 a_position;\n"
                                  "attribute vec2 a_texcoord;\n"
                                  "varying vec2 v_texcoord;\n"
                                  "void main() { v_texcoord = a_texcoord; gl_Position = vec4(a_position, 0.0, 1.0); }\n";
const char* const kFragmentShader = "precision mediump float;\n"
                                    "varying vec2 v_texcoord;\n"
                                    "uniform sampler2D u_image;\n"
                                    "void main() { gl_FragColor = texture2D(u_image, v_texcoord); }\n";

// Returns 0 on failure with the shader already deleted, so the caller has nothing to release.
GLuint CompileShader(GLenum type, const char* source)
{
    const GLuint shader = glCreateShader(type);
    if (!shader)
        return 0;
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE)
    {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint LinkSplashProgram()
{
    const GLuint vs = CompileShader(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fs = CompileShader(GL_FRAGMENT_SHADER, kFragmentShader);
    GLuint program = 0;
    if (vs && fs)
    {
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        // Locations take effect at linking, so they are bound before it; Draw feeds attributes 0
        // and 1 by number.
        glBindAttribLocation(program, 0, "a_position");
        glBindAttribLocation(program, 1, "a_texcoord");
        glLinkProgram(program);
        NoteShaderProgramLinked();
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE)
        {
            glDeleteProgram(program);
            program = 0;
        }
    }
    // The program keeps the shaders it links; ours go with it.
    if (vs)
        glDeleteShader(vs);
    if (fs)
        glDeleteShader(fs);
    return program;
}
} // namespace

// Decodes into a local buffer and moves it out only on success, so a failure at any step leaves
// the emptied `out` behind.
bool LoadPngImage(const std::string& path, SplashImage& out)
{
    out = SplashImage();
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // At the largest accepted size, 16384 x 16384 x 4 bytes is 2^30, which still fits 32 bits.
    if (image.width == 0 || image.height == 0 || image.width > kMaxImageSide || image.height > kMaxImageSide)
    {
        png_image_free(&image);
        return false;
    }
    // Set before PNG_IMAGE_SIZE, which computes from the format: a 320x480 image takes 320 * 4 *
    // 480 = 614400 bytes.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, the layout glTexImage2D is given in Draw.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
    {
        png_image_free(&image);
        return false;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba = std::move(pixels);
    return true;
}

// Every flag is overwritten, the default portrait included: mask 12 gives the two landscapes, mask
// 0 gives no orientation at all.
SplashOrientations SplashOrientations::FromAutorotateMask(int mask)
{
    SplashOrientations o;
    o.portrait = (mask & 1) != 0;
    o.portraitUpsideDown = (mask & 2) != 0;
    o.landscapeRight = (mask & 4) != 0;
    o.landscapeLeft = (mask & 8) != 0;
    return o;
}

bool SplashNeedsQuarterTurn(int imageW, int imageH, int targetW, int targetH)
{
    // A square counts as not taller than wide: a 100x100 image turns on a 320x480 target but not
    // on a 480x320 one.
    return (imageH > imageW) != (targetH > targetW);
}

void SplashTexCoords(bool quarterTurn, bool imagePortrait, float uv[8])
{
    // Corners: top-left, top-right, bottom-left, bottom-right of the target.
    static const float kUpright[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    // Image top along the target's left edge: u = 1 - y, v = x (target x right, y down).
    static const float kTopLeft[8] = {1, 0, 1, 1, 0, 0, 0, 1};
    // Image top along the target's right edge: u = y, v = 1 - x.
    static const float kTopRight[8] = {0, 1, 0, 0, 1, 1, 1, 0};
    // For a portrait image on a landscape target, the target's bottom-left corner samples (0,0),
    // the image's top-left, and its top-left corner samples (1,0), the image's top-right: the
    // image's top edge runs up the left side.
    const float* src = !quarterTurn ? kUpright : imagePortrait ? kTopLeft : kTopRight;
    for (int i = 0; i < 8; ++i)
        uv[i] = src[i];
}

SplashScreen::SplashScreen(const Rect& viewFrame, const SplashDevice& device) : m_Device(device)
{
    frame = viewFrame;
    bounds = {0, 0, viewFrame.width, viewFrame.height};
    g_SplashView = this;
}

SplashScreen::~SplashScreen()
{
    unloadImage();
    // A newer view may have registered itself since; its pointer must survive this one's
    // destruction.
    if (g_SplashView == this)
        g_SplashView = nullptr;
}

SplashScreen* SplashScreen::Instance() { return g_SplashView; }

void SplashScreen::updateOrientation(int o)
{
    const SplashOrientations& listed = m_Device.orientations;
    LaunchImageQuery q;
    q.isPad = m_Device.isPad;
    q.orientation = o;
    q.listsPortrait = listed.portrait || listed.portraitUpsideDown;
    q.listsLandscape = listed.landscapeRight || listed.landscapeLeft;
    q.screenHeightPoints = m_Device.screenBounds.height;
    q.scale = m_Device.scale;
    // The texture has to go with the old image: Draw uploads only when there is no texture, so a
    // kept one would go on showing the previous picture.
    unloadImage();
    m_ImageName = LaunchImageName(q);
    // A missing or unreadable image leaves the splash empty.
    LoadPngImage(m_Device.bundlePath + "/" + m_ImageName + ".png", m_Image);
    // Recorded even when loading failed; HasImage tells whether there is a picture.
    splashImageOrient = o;
}

void SplashScreen::unloadImage()
{
    ReleaseGL();
    m_Image = SplashImage();
}

// Zeroing the names makes a repeated call harmless and tells the next Draw to build both objects
// again.
void SplashScreen::ReleaseGL()
{
    if (m_Texture)
    {
        const GLuint texture = m_Texture;
        glDeleteTextures(1, &texture);
        m_Texture = 0;
    }
    if (m_Program)
    {
        glDeleteProgram(m_Program);
        m_Program = 0;
    }
}

// Expects the target framebuffer to be bound and its context current. The viewport is left at the
// framebuffer's size.
bool SplashScreen::Draw(int framebufferW, int framebufferH)
{
    if (m_Image.Empty() || framebufferW <= 0 || framebufferH <= 0)
        return false;
    // Errors left by earlier GL calls are drained, so that the check at the end reports this draw
    // alone.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    // The program is kept between draws; after a failed link the next Draw tries again.
    if (!m_Program)
        m_Program = LinkSplashProgram();
    if (!m_Program)
        return false;
    glActiveTexture(GL_TEXTURE0);
    if (!m_Texture)
    {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        m_Texture = texture;
        glBindTexture(GL_TEXTURE_2D, texture);
        // Clamped, unfiltered by mipmaps: valid for any image size under GLES2.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // RGBA8 rows are whole multiples of 4 bytes: the default unpack alignment fits.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_Image.width, m_Image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, m_Image.rgba.data());
    }
    else
        glBindTexture(GL_TEXTURE_2D, m_Texture);

    // Whatever the graphics device may have switched on is switched off for the copy and back on
    // afterwards.
    const GLenum caps[] = {GL_BLEND, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_SCISSOR_TEST, GL_CULL_FACE};
    bool wasEnabled[5];
    for (int i = 0; i < 5; ++i)
    {
        wasEnabled[i] = glIsEnabled(caps[i]) == GL_TRUE;
        if (wasEnabled[i])
            glDisable(caps[i]);
    }

    static const float kPositions[8] = {-1, 1, 1, 1, -1, -1, 1, -1}; // top-left, top-right, bottom-left, bottom-right
    // The PNG's top row is uploaded first and so lies at v = 0. The coordinates put v = 0 at the
    // top corners of an upright image, and no flip is needed.
    float uv[8];
    SplashTexCoords(SplashNeedsQuarterTurn(m_Image.width, m_Image.height, framebufferW, framebufferH), m_Image.height > m_Image.width,
                    uv);
    glViewport(0, 0, framebufferW, framebufferH);
    glUseProgram(m_Program);
    glUniform1i(glGetUniformLocation(m_Program, "u_image"), 0);
    // With no buffer bound, the two pointers below are read as client memory; with one bound, GL
    // would take them as offsets into it. `uv` is on the stack, so the draw must happen before
    // this function returns.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, kPositions);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, uv);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    // Four corners in this order form two triangles covering the whole framebuffer.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    // Back to the defaults, so that the engine's device finds the state it expects.
    glDisableVertexAttribArray(0);
    glDisableVertexAttribArray(1);
    glUseProgram(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    for (int i = 0; i < 5; ++i)
        if (wasEnabled[i])
            glEnable(caps[i]);
    return glGetError() == GL_NO_ERROR;
}

void SplashScreenController::Create(const SplashDevice& device, int interfaceOrientation)
{
    m_Orientations = device.orientations;
    m_InterfaceOrientation = interfaceOrientation;
    // The old view goes first, releasing its image and GL objects; otherwise it would live on
    // until the new one was built.
    m_View.reset();
    m_View = std::make_unique<SplashScreen>(device.screenBounds, device);
    m_View->contentScaleFactor = device.scale;
    // The member keeps the interface numbering, while image choice and layout take the converted
    // value.
    const int o = InterfaceToEngineOrientation(interfaceOrientation);
    m_View->updateOrientation(o);
    // A phone's splash stays laid out as portrait; an iPad's follows the orientation.
    ApplyOrientationToView(*m_View, device.isPad ? o : kPortrait, device.screenBounds);
}

// Two listed orientations are enough, even portrait with its upside-down form; with one or none
// the splash stays put.
bool SplashScreenController::ShouldAutorotate() const { return m_Orientations.Count() > 1; }

int SplashScreenController::SupportedInterfaceOrientations() const
{
    // Each platform bit is 1 shifted by the orientation's number, twice the engine's autorotation
    // bit: both landscapes, engine mask 12, give 8 | 16 = 24.
    return (m_Orientations.portrait ? 2 : 0) | (m_Orientations.portraitUpsideDown ? 4 : 0) | (m_Orientations.landscapeRight ? 8 : 0) |
           (m_Orientations.landscapeLeft ? 16 : 0);
}

bool SplashScreenController::ShouldAutorotateToInterfaceOrientation(int interfaceOrientation) const
{
    switch (interfaceOrientation)
    {
    case kPortrait: return m_Orientations.portrait;
    case kPortraitUpsideDown: return m_Orientations.portraitUpsideDown;
    case kLandscapeRight: return m_Orientations.landscapeRight;
    case kLandscapeLeft: return m_Orientations.landscapeLeft;
    // Unknown (0) and automatic rotation (5) end here, as neither is a position the interface can
    // be held in.
    default: return false;
    }
}

SplashScreenController* SplashScreenController::Instance() { return g_SplashController.get(); }

SplashScreenController& CreateSplashController(const SplashDevice& device, int interfaceOrientation)
{
    // The previous splash is taken down before its replacement exists, so references and pointers
    // to the old controller or view are invalid after this call.
    RemoveSplash();
    g_SplashController = std::make_unique<SplashScreenController>();
    g_SplashController->Create(device, interfaceOrientation);
    return *g_SplashController;
}

// Does nothing when there is no splash, so it may be called repeatedly.
void RemoveSplash()
{
    if (g_SplashController && g_SplashController->View())
        g_SplashController->View()->unloadImage();
    g_SplashController.reset();
}
} // namespace Quarn
