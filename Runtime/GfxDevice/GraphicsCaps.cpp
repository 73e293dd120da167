/*
 * Works out what the current GL ES 2.0 context can do and stores it in a GraphicsCaps, along with
 * a table of extension entry points. InitGLES20Caps needs a current context: it discards the
 * cached extension string, reads the driver's strings and limits, loads the entry points, and
 * derives each capability from them. Some render-texture formats are tried out on a small
 * framebuffer instead. ApplyGPUFamilyCaps then adjusts the result by renderer name, and
 * FinishCapsSetup combines finished fields, so it must run last.
 */
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Platform/EAGL/GLContext.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unistd.h>

GraphicsCaps gGraphicsCaps;
// Filled by InitGLES20Caps; until then its entries must not be called.
GLExtensionFunctions gGlesExtFunc;

GraphicsCaps::GraphicsCaps()
{
    // Formats 0 to 13 start as supported. InitGLES20Caps overrides some of them, while 0 to 4, 7
    // and 13 keep this value.
    for (int i = 0; i < kTexFormatCount; ++i)
        supportsTextureFormat[i] = i <= 13;
    // InitGLES20Caps never writes entries 7 and 9, so for them this default is the final answer.
    for (int i = 0; i < kRenderTextureFormatCount; ++i)
        supportsRenderTextureFormat[i] = (i == 7 || i == 9);
}

// Assigning a fresh object restores every field to its constructed value, so new fields need no
// extra line here.
void GraphicsCaps::Reset() { *this = GraphicsCaps(); }

namespace
{
std::string gExtensionString;
bool gExtensionStringRead = false;

// Reads the string once and keeps a copy, as support is queried dozens of times during setup. A
// null from GL becomes an empty string and is cached too, so a query made without a context would
// stick until ResetGLExtensionString is called.
const std::string& ExtensionString()
{
    if (!gExtensionStringRead)
    {
        const char* s = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        gExtensionString = s ? s : "";
        gExtensionStringRead = true;
    }
    return gExtensionString;
}

std::string GLString(GLenum name)
{
    const char* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? s : "<unknown>";
}

// A GL query that fails leaves its output untouched, so an enum the driver does not know yields
// the fallback.
int GetInt(GLenum name, int fallback)
{
    GLint v = fallback;
    glGetIntegerv(name, &v);
    return v;
}

// Whether an 8×8 texture of the format can be rendered into with a 16-bit depth buffer.
bool TestRenderTextureFormat(GLuint fbo, GLenum format, GLenum type)
{
    (void)fbo;
    // The caller must have bound the framebuffer and attached the 8×8 depth buffer already; only
    // the color attachment changes here.
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // The default minification filter expects mipmaps, and this texture has only level 0, so
    // nearest filtering is needed to make it complete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), 8, 8, 0, format, type, nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    // The status has to be read while the texture is still attached, before the cleanup below.
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindTexture(GL_TEXTURE_2D, 0);
    // Detaching before deletion leaves the framebuffer ready for the next format. The active
    // unit's 2D texture binding ends up at 0.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glDeleteTextures(1, &tex);
    return ok;
}

// Returns 0 when the system does not report its memory, which callers treat as unknown, not as too
// little.
int PhysicalMemoryMB()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    // The product is formed in double because it can exceed a 32-bit long: 524288 pages of 4096
    // bytes are 2147483648 bytes, giving 2048.
    return int((double(pages) * double(pageSize)) / (1024.0 * 1024.0));
}
} // namespace

bool IsGLExtensionSupported(const char* name) { return HasExtensionWord(ExtensionString().c_str(), name); }

// Needed whenever the context changes, since the cached string describes the one it was read from.
void ResetGLExtensionString()
{
    gExtensionString.clear();
    gExtensionStringRead = false;
}

void* LookupGLFunction(const char* name) { return Quarn::GLContext::GetProcAddress(name); }

void LoadGLExtensionFunctions(GLExtensionFunctions& f)
{
// One name supplies both the field and the string to look up, so the two cannot drift apart. The
// cast takes its type from the field.
#define QUARN_LOOKUP(fn) f.fn = reinterpret_cast<decltype(f.fn)>(LookupGLFunction(#fn))
    QUARN_LOOKUP(glPushGroupMarkerEXT);
    QUARN_LOOKUP(glPopGroupMarkerEXT);
    QUARN_LOOKUP(glDiscardFramebufferEXT);
    QUARN_LOOKUP(glGenQueriesEXT);
    QUARN_LOOKUP(glDeleteQueriesEXT);
    QUARN_LOOKUP(glGetQueryObjectuivEXT);
    QUARN_LOOKUP(glGetProgramBinaryOES);
    QUARN_LOOKUP(glProgramBinaryOES);
    QUARN_LOOKUP(glMapBufferOES);
    QUARN_LOOKUP(glUnmapBufferOES);
    QUARN_LOOKUP(glMapBufferRangeEXT);
    QUARN_LOOKUP(glFlushMappedBufferRangeEXT);
    QUARN_LOOKUP(glRenderbufferStorageMultisampleAPPLE);
    QUARN_LOOKUP(glResolveMultisampleFramebufferAPPLE);
    QUARN_LOOKUP(glRenderbufferStorageMultisampleIMG);
    QUARN_LOOKUP(glFramebufferTexture2DMultisampleIMG);
    QUARN_LOOKUP(glRenderbufferStorageMultisampleEXT);
    QUARN_LOOKUP(glFramebufferTexture2DMultisampleEXT);
    QUARN_LOOKUP(glDrawBuffersNV);
    QUARN_LOOKUP(glQueryCounterNV);
    QUARN_LOOKUP(glGetQueryObjectui64vNV);
    QUARN_LOOKUP(glAlphaFuncQCOM);
#undef QUARN_LOOKUP
}

std::string ParseGLESDriverVersion(const std::string& version)
{
    const char* p = version.c_str();
    // Moves p just past the next space, or leaves it in place and reports failure when there is
    // none.
    auto skipPastSpace = [&p]() -> bool {
        const char* s = std::strchr(p, ' ');
        if (!s)
            return false;
        p = s + 1;
        return true;
    };
    if (std::strncmp(p, "OpenGL", 6) != 0 || !skipPastSpace())
        return "n/a";
    if (std::strncmp(p, "ES", 2) != 0 || !skipPastSpace())
        return "n/a";
    if (!(*p >= '0' && *p <= '9') || !skipPastSpace())
        return "n/a";
    return p;
}

// Keeps the count within 1 to 8: a driver reporting 32 gives 8, and the fallback 0 of a failed
// query gives 1.
int ClampTextureUnits(int units) { return units < 1 ? 1 : (units > 8 ? 8 : units); }

// Recognizes the GPU family by a substring of the renderer string. It reads and overrides depth
// and stencil fields, so those must already be set, and an unknown renderer gets false for the
// family flags.
void ApplyGPUFamilyCaps(GraphicsCaps& caps)
{
    const bool powerVR = caps.rendererString.find("PowerVR") != std::string::npos;
    const bool mali = caps.rendererString.find("Mali") != std::string::npos;
    const bool adreno = caps.rendererString.find("Adreno") != std::string::npos;
    caps.hasTiledGPU = powerVR || mali || adreno;
    caps.dropNearZeroAlphaTest = powerVR || adreno;
    caps.useClientDynamicArrays = caps.hasTiledGPU;
    caps.isMali = mali;
    caps.highPrecisionFragmentDefault = adreno;
    caps.flushAfterTextureUpload = adreno;
    // On this family the cube-map depth extension decides whether stencil on depth textures is
    // kept. It can only withdraw the capability, never grant it.
    if (adreno && !IsGLExtensionSupported("GL_OES_depth_texture_cube_map"))
        caps.hasStencilOnDepthTexture = false;
    // Derived last so that it sees the stencil flag after the adjustment above.
    caps.hasDepthStencilTexture = caps.hasNativeDepthTexture && caps.hasStencilOnDepthTexture;
}

// Fills caps from the current context. Fields whose query fails or whose extension is absent may
// keep their earlier value, so a reused object should be Reset first.
void InitGLES20Caps(GraphicsCaps& caps)
{
    // Must come before the first extension test, or the answers would describe the previous
    // context.
    ResetGLExtensionString();
    caps.rendererString = GLString(GL_RENDERER);
    caps.vendorString = GLString(GL_VENDOR);
    caps.versionString = GLString(GL_VERSION);
    caps.fixedVersionString = caps.versionString;
    caps.driverVersionString = ParseGLESDriverVersion(caps.versionString);
    PrintToConsole("Renderer: %s\n", caps.rendererString.c_str());
    PrintToConsole("Vendor:   %s\n", caps.vendorString.c_str());
    PrintToConsole("Version:  %s\n", caps.versionString.c_str());
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (ext)
    {
        // The extension list in chunks of at most 1023 characters, one per line.
        const std::string all(ext);
        // A list of 2500 characters is printed as pieces of 1023, 1023 and 454, which may split an
        // extension name across two lines.
        for (size_t pos = 0; pos < all.size(); pos += 1023)
            PrintToConsole("%s\n", all.substr(pos, 1023).c_str());
    }
    else
        PrintToConsole("glGetString(GL_EXTENSIONS) - failure\n");
    caps.physicalMemoryMB = PhysicalMemoryMB();
    // Estimates video memory as a quarter of physical memory rounded up to a power of two: 3000 MB
    // becomes 4096, giving 1024. Unknown memory is skipped, as the logarithm of 0 is not finite.
    if (caps.physicalMemoryMB > 0)
        caps.videoMemoryMB = std::pow(2.0f, std::ceil(std::log2(float(caps.physicalMemoryMB)))) / 4.0f;

    // The entry points must be loaded before the tests below, which check them for null.
    LoadGLExtensionFunctions(gGlesExtFunc);
    const GLExtensionFunctions& f = gGlesExtFunc;

    caps.shaderCaps = kShaderLevel3;
    caps.maxLights = 4;
    caps.hasAnisoFilter = IsGLExtensionSupported("GL_EXT_texture_filter_anisotropic");
    caps.maxAnisoLevel = caps.hasAnisoFilter ? GetInt(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, 1) : 1;
    const int units = ClampTextureUnits(GetInt(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 0));
    caps.maxTexUnits = caps.maxTexCoords = caps.maxTexImageUnits = units;
    // The current field value serves as fallback here, so a failed query leaves these three limits
    // as they were.
    caps.maxTextureSize = GetInt(GL_MAX_TEXTURE_SIZE, caps.maxTextureSize);
    caps.maxCubeMapSize = GetInt(GL_MAX_CUBE_MAP_TEXTURE_SIZE, caps.maxCubeMapSize);
    caps.maxRenderTextureSize = GetInt(GL_MAX_RENDERBUFFER_SIZE, caps.maxRenderTextureSize);

    caps.hasMipLevelBias = IsGLExtensionSupported("GL_EXT_texture_lod_bias");
    caps.hasMipMaxLevel = IsGLExtensionSupported("GL_APPLE_texture_max_level");
    // The extension must be listed and its functions found; with both required, code that checks
    // the flag can call them without testing pointers.
    caps.hasAppleMSAA = IsGLExtensionSupported("GL_APPLE_framebuffer_multisample") && f.glRenderbufferStorageMultisampleAPPLE &&
                        f.glResolveMultisampleFramebufferAPPLE;
    caps.hasImgMSAA = IsGLExtensionSupported("GL_IMG_multisampled_render_to_texture") && f.glRenderbufferStorageMultisampleIMG &&
                      f.glFramebufferTexture2DMultisampleIMG;
    caps.hasMultiSample = caps.hasAppleMSAA || caps.hasImgMSAA;
    // With the render-to-texture form, samples are resolved by the driver, whereas the other form
    // needs an explicit resolve call.
    caps.hasMultiSampleAutoResolve = caps.hasImgMSAA;
    caps.hasBlendMinMax = IsGLExtensionSupported("GL_EXT_blend_minmax");

    const bool s3tc = IsGLExtensionSupported("GL_EXT_texture_compression_s3tc");
    caps.hasFloatTextures = IsGLExtensionSupported("GL_OES_texture_float");
    // Four-float textures are taken as 32-bit floats; without float textures they are
    // converted to RGBA32 on upload.
    caps.supportsTextureFormat[6] = caps.hasFloatTextures;
    caps.supportsTextureFormat[5] = caps.supportsTextureFormat[8] = caps.supportsTextureFormat[9] = false;
    // The general S3TC extension covers formats 10 to 12; otherwise each of them can be enabled by
    // its own extension.
    caps.supportsTextureFormat[10] = s3tc || IsGLExtensionSupported("GL_EXT_texture_compression_dxt1");
    caps.supportsTextureFormat[11] = s3tc || IsGLExtensionSupported("GL_CHROMIUM_texture_compression_dxt3");
    caps.supportsTextureFormat[12] = s3tc || IsGLExtensionSupported("GL_CHROMIUM_texture_compression_dxt5");
    const bool pvrtc = IsGLExtensionSupported("GL_IMG_texture_compression_pvrtc");
    for (int i = 30; i <= 33; ++i)
        caps.supportsTextureFormat[i] = pvrtc;
    caps.supportsTextureFormat[34] = IsGLExtensionSupported("GL_OES_compressed_ETC1_RGB8_texture");
    const bool atc = IsGLExtensionSupported("GL_AMD_compressed_ATC_texture") || IsGLExtensionSupported("GL_ATI_texture_compression_atitc");
    caps.supportsTextureFormat[35] = caps.supportsTextureFormat[36] = atc;
    caps.supportsTextureFormat[37] =
        IsGLExtensionSupported("GL_APPLE_texture_format_BGRA8888") || IsGLExtensionSupported("GL_EXT_texture_format_BGRA8888");

    const bool npot = IsGLExtensionSupported("GL_OES_texture_npot") || IsGLExtensionSupported("GL_ARB_texture_non_power_of_two");
    // Core ES 2.0 allows non-power-of-two textures only with clamped edges and no mipmaps, hence
    // restricted and not absent.
    caps.npotSupport = caps.npotRenderTextureSupport = npot ? kNPOTFull : kNPOTRestricted;
    caps.hasSRGBReadWrite = IsGLExtensionSupported("GL_EXT_sRGB") && IsGLExtensionSupported("GL_NV_sRGB_formats");
    caps.hasRenderToTexture = true;
    caps.hasRenderToCubemap = true;
    caps.hasPackedDepthStencil = IsGLExtensionSupported("GL_OES_packed_depth_stencil");
    // Starting value only: ApplyGPUFamilyCaps may clear it later, while the two-sided stencil flag
    // below is not affected by that.
    caps.hasStencilOnDepthTexture = caps.hasPackedDepthStencil;
    caps.hasNativeDepthTexture = IsGLExtensionSupported("GL_OES_depth_texture") || IsGLExtensionSupported("GL_GOOGLE_depth_texture");
    caps.hasShadowCompareSamplers = IsGLExtensionSupported("GL_EXT_shadow_samplers");
    caps.hasTwoSidedStencil = caps.hasPackedDepthStencil;
    caps.hasHalfVertexFormat = IsGLExtensionSupported("GL_OES_vertex_half_float");
    caps.hasGLSL = true;
    caps.useVertexRingBuffer = false;
    caps.useClientIndexArrays = true;
    caps.supportsScreenSpaceShadows = false;
    caps.hasRGBMLightmaps = false;
    caps.noSoftShadows = true;

    // Render-texture formats.
    const bool halfFloatRT = IsGLExtensionSupported("GL_EXT_color_buffer_half_float") && IsGLExtensionSupported("GL_OES_texture_half_float");
    const bool rg = IsGLExtensionSupported("GL_EXT_texture_rg");
    caps.supportsRenderTextureFormat[0] = true;
    caps.supportsRenderTextureFormat[1] = caps.hasNativeDepthTexture;
    caps.supportsRenderTextureFormat[2] = halfFloatRT;
    caps.supportsRenderTextureFormat[3] = caps.hasShadowCompareSamplers;
    caps.supportsRenderTextureFormat[8] = caps.supportsRenderTextureFormat[10] = caps.supportsRenderTextureFormat[21] = false;
    caps.supportsRenderTextureFormat[13] = caps.supportsRenderTextureFormat[15] = halfFloatRT && rg;
    caps.supportsRenderTextureFormat[16] = rg;
    {
        // The current bindings are saved so that this probe can run without disturbing the
        // caller's framebuffer and renderbuffer.
        GLint oldFbo = 0, oldRb = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFbo);
        glGetIntegerv(GL_RENDERBUFFER_BINDING, &oldRb);
        GLuint fbo = 0, rb = 0;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenRenderbuffers(1, &rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        // The size matches the 8×8 test textures because ES 2.0 requires all attachments of a
        // framebuffer to have equal dimensions.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, 8, 8);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb);
        // Whether a driver accepts a packed 16-bit color format together with this depth buffer is
        // up to the implementation, so each is tried. The three tests share the framebuffer and
        // depth attachment set up above.
        caps.supportsRenderTextureFormat[4] = TestRenderTextureFormat(fbo, GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
        caps.supportsRenderTextureFormat[5] = TestRenderTextureFormat(fbo, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
        caps.supportsRenderTextureFormat[6] = TestRenderTextureFormat(fbo, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        // The old binding is restored before deletion, since deleting a bound framebuffer would
        // reset the binding to 0. The renderbuffer follows the same order.
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(oldFbo));
        glDeleteFramebuffers(1, &fbo);
        glBindRenderbuffer(GL_RENDERBUFFER, GLuint(oldRb));
        glDeleteRenderbuffers(1, &rb);
    }

    caps.hasDepth24 = IsGLExtensionSupported("GL_OES_depth24");
    caps.hasMapBuffer = IsGLExtensionSupported("GL_OES_mapbuffer") && f.glMapBufferOES && f.glUnmapBufferOES;
    // Unmapping uses the function from the older mapbuffer extension, so that pointer is required
    // here too.
    caps.hasMapBufferRange = IsGLExtensionSupported("GL_EXT_map_buffer_range") && f.glMapBufferRangeEXT && f.glUnmapBufferOES;
    caps.hasNVMRT = IsGLExtensionSupported("GL_NV_draw_buffers") && IsGLExtensionSupported("GL_NV_fbo_color_attachments") && f.glDrawBuffersNV;
    // Limits the driver's answer to 1 to 4: 8 becomes 4 and 0 becomes 1. Without the extension,
    // maxMRTs keeps its previous value.
    if (caps.hasNVMRT)
        caps.maxMRTs = std::min(4, std::max(1, GetInt(GL_MAX_DRAW_BUFFERS_NV, 1)));
    caps.forceFullColorMask = false; // only the iPad 2 generation on iOS 4.3 needs it
    caps.hasNVDepthNonlinear = IsGLExtensionSupported("GL_NV_depth_nonlinear");
    caps.hasAlphaTestQCOM = IsGLExtensionSupported("GL_QCOM_alpha_test") && f.glAlphaFuncQCOM;
    // Has to follow the depth and stencil assignments above, which it reads and may change.
    ApplyGPUFamilyCaps(caps);
    caps.hasDebugMarkers = IsGLExtensionSupported("GL_EXT_debug_marker") && f.glPushGroupMarkerEXT && f.glPopGroupMarkerEXT;
    caps.hasDiscardFramebuffer = IsGLExtensionSupported("GL_EXT_discard_framebuffer") && f.glDiscardFramebufferEXT;
    caps.hasHalfFloatLinear = IsGLExtensionSupported("GL_OES_texture_half_float_linear");

    // If the query fails, 16 attributes are assumed, while varyings fall back to 0.
    caps.maxVertexAttribs = GetInt(GL_MAX_VERTEX_ATTRIBS, 16);
    caps.maxVaryings = GetInt(GL_MAX_VARYING_VECTORS, 0);
    if (caps.hasAppleMSAA)
        caps.maxAntiAliasing = GetInt(GL_MAX_SAMPLES_APPLE, 0);
    // When both multisample extensions are present, this second query replaces the first result.
    if (caps.hasImgMSAA)
        caps.maxAntiAliasing = GetInt(GL_MAX_SAMPLES_IMG, 0);
}

// Enables pre-pass lighting only if each requirement holds, so it needs the fields as they stand
// after the family adjustments. Unknown memory, stored as 0, passes; otherwise 450 MB is enough
// and 449 is not.
void FinishCapsSetup(GraphicsCaps& caps)
{
    caps.supportsPrePassLighting = caps.shaderCaps >= kShaderLevel3 && caps.hasRenderToTexture && caps.supportsRenderTextureFormat[1] &&
                                   caps.hasStencilOnDepthTexture && caps.hasTwoSidedStencil &&
                                   (caps.physicalMemoryMB == 0 || caps.physicalMemoryMB >= 450);
}
