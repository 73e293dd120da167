/*
 * Fills small textures pixel by pixel through plain callback functions and keeps them by instance
 * ID in file-level variables. CreateBuiltinTextures does the work once: it makes the textures,
 * stores their IDs, sets the device texture used per dimension where nothing is bound, and then
 * has RegisterBuiltinTextureProperties bind them to shader property names. The getters turn a
 * stored ID back into an object on each call, so their result can be null.
 */
#include "Runtime/Textures/BuiltinTextures.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/ShaderLanguage/PropertySheet.h"
#include "Runtime/ShaderLanguage/TexEnv.h"
#include "Runtime/Textures/Cubemap.h"

#include <cmath>
#include <cstring>

namespace
{
bool gCreated = false;
// Instance IDs rather than pointers; 0 means that the texture has not been made yet.
int gWhite = 0, gBlack = 0, gRed = 0, gGrey = 0, gBump = 0, gRamp = 0, gSoftCircle = 0, gAttenuation = 0, gRandomRotation = 0, gDefault2D = 0,
    gDefaultCube = 0;

// Looks the object up afresh and checks its type. Code that uses the result must allow for null,
// as RegisterBuiltinTextureProperties and GetBuiltinBlackTextureID do.
template <typename T>
T* Resolve(int id)
{
    return DynamicCast<T>(LookupInstanceID(id));
}

// Gives an initialised object without pixel storage; the caller must still call Allocate.
Texture2D* NewTexture2D()
{
    Texture2D* t = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    t->Reset();
    t->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    t->SetHideFlags(13);
    return t;
}

// Clamps to 0..1 and rounds to the nearest byte: 0.25 gives 63.75 + 0.5, cut to 64, and 0.5 gives
// 128.
uint8_t Quantize(double v) { return v < 0 ? 0 : (v > 1 ? 255 : uint8_t(int(255.0 * v + 0.5))); }

void FillRGBA(uint8_t* p, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
}

// Xorshift generator with a fixed seed, so it yields the same sequence in every run. The four
// words must not all be zero, or Next would return 0 forever; y starts as 1, which rules that out.
struct XorShift
{
    uint32_t x, y, z, w;
    XorShift()
    {
        x = 0;
        y = x * 1812433253u + 1u;
        z = y * 1812433253u + 1u;
        w = z * 1812433253u + 1u;
    }
    uint32_t Next()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
};
// At file level because a TextureFillFunction is a bare function pointer, so the lambda that uses
// the generator cannot capture it.
XorShift gRotationRandom;

// Falloff for entry i of a 1024-entry table, 1 / (25t + 1) with t = i / 1024: entry 0 gives 1 and
// entry 512 gives 1 / 13.5, about 0.074.
double Attenuation(int i)
{
    const float t = float(i) / 1024.0f;
    if (t > 1.0f)
        return 0.0;
    double a = 1.0 / (25.0 * double(t) + 1.0);
    // From t = 0.64 on, a linear factor pulls the curve down so that it would reach 0 at t = 1. At
    // t = 0.82 the factor is 1 - 0.18 / 0.36 = 0.5.
    if (t >= 0.64000005f)
        a *= 1.0 - (double(t) - double(0.64000005f)) / double(0.35999995f);
    return a;
}
} // namespace

// When Allocate fails, the result is the texture object without pixels, not null, which is why
// callers can use the result directly.
Texture2D* CreateFilledTexture(int width, int height, int format, TextureFillFunction fill, bool mipmaps)
{
    Texture2D* t = NewTexture2D();
    if (!t->Allocate(width, height, format, mipmaps ? kTextureOptionMipmaps : 0, 1, 0))
        return t;
    t->GetSettings().m_Aniso = 0;
    const int bpp = GetBytesPerPixel(format);
    uint8_t* p = t->GetRawImageData();
    // Rows are tightly packed from row 0, so one pointer walks the whole image. Only level 0 is
    // written here.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, p += bpp)
            fill(p, x, y, width, height);
    if (mipmaps)
        t->ApplyWithMipmaps();
    else
        t->ApplyKeepMipmaps();
    return t;
}

// The pointer advances by two bytes whatever the format, so the format must have 16-bit pixels.
Texture2D* CreateFilledTexture16(int width, int height, int format, TextureFill16Function fill)
{
    Texture2D* t = NewTexture2D();
    if (!t->Allocate(width, height, format, 0, 1, 0))
        return t;
    t->GetSettings().m_Aniso = 0;
    uint8_t* p = t->GetRawImageData();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, p += 2)
        {
            // The callback writes to an aligned local that is then copied, so the byte buffer is
            // never accessed as uint16_t.
            uint16_t v = 0;
            fill(&v, x, y, width, height);
            std::memcpy(p, &v, 2);
        }
    t->ApplyKeepMipmaps();
    return t;
}

Cubemap* CreateFilledCubemap(int size, int format, CubemapFillFunction fill)
{
    Cubemap* c = static_cast<Cubemap*>(Object::CreateByClassID(Cubemap::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    c->Reset();
    c->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    c->SetHideFlags(13);
    if (!c->InitCubemap(size, size, format, 0))
        return c;
    // Per face, the axis (0 = x, 1 = y, 2 = z) and sign that pixel x follows (kU, kSU), that pixel
    // y follows (kV, kSV), and that stays fixed (kM, kSM). On face 0 of a size 2 cube, pixel (0,
    // 0) has both coordinates at -1; the signs turn them into z = 1 and y = 1, and with x fixed at
    // 1 the direction is (1, 1, 1).
    static const int kU[6] = {2, 2, 0, 0, 0, 0}, kSU[6] = {-1, 1, 1, 1, 1, -1};
    static const int kV[6] = {1, 1, 2, 2, 1, 1}, kSV[6] = {-1, -1, 1, -1, -1, -1};
    static const int kM[6] = {0, 0, 1, 1, 2, 2}, kSM[6] = {1, -1, 1, -1, 1, -1};
    const int bpp = GetBytesPerPixel(format);
    for (int face = 0; face < 6; ++face)
    {
        uint8_t* p = c->GetRawImageData() + size_t(face) * size_t(c->GetImageSize());
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x, p += bpp)
            {
                float dir[3] = {0, 0, 0};
                // Coordinates run from -1 to 1 - 2 / size, so size 4 gives -1, -0.5, 0 and 0.5.
                // The direction is not normalised.
                dir[kU[face]] = float(kSU[face]) * (2.0f * float(x) / float(size) - 1.0f);
                dir[kV[face]] = float(kSV[face]) * (2.0f * float(y) / float(size) - 1.0f);
                dir[kM[face]] = float(kSM[face]);
                fill(p, dir[0], dir[1], dir[2]);
            }
    }
    c->GetSettings().m_WrapMode = kTexWrapClamp;
    c->ApplyKeepMipmaps();
    return c;
}

// gGraphicsCaps must be filled in before this runs, since the attenuation format is chosen from
// it.
void CreateBuiltinTextures()
{
    if (gCreated)
        return;
    // Set before anything is made, so a call that arrives during creation returns at once.
    gCreated = true;
    // A flat normal: 127 stands for roughly 0 in x and y, and 255 for 1 in z.
    gBump = CreateFilledTexture(4, 4, kTexFormatRGBA32, [](uint8_t* p, int, int, int, int) { FillRGBA(p, 127, 127, 255, 127); }, false)->GetInstanceID();
    gWhite = CreateFilledTexture(4, 4, kTexFormatRGBA32, [](uint8_t* p, int, int, int, int) { FillRGBA(p, 255, 255, 255, 255); }, false)->GetInstanceID();
    gBlack = CreateFilledTexture(4, 4, kTexFormatRGBA32, [](uint8_t* p, int, int, int, int) { FillRGBA(p, 0, 0, 0, 0); }, false)->GetInstanceID();
    // Reseeding here makes the rotation pattern independent of any earlier use of the generator.
    gRotationRandom = XorShift();
    gRandomRotation = CreateFilledTexture(16, 16, kTexFormatRGBA32,
                                          [](uint8_t* p, int, int, int, int) {
                                              // Keeps 23 random bits and scales them by 2^-23,
                                              // which gives a value from 0 to just below 1, then a
                                              // full turn in radians.
                                              const float r = float(gRotationRandom.Next() & 0x7FFFFF) * 1.1920930e-7f;
                                              const float angle = r * 6.2831855f;
                                              const double c = std::cos(double(angle)), s = std::sin(double(angle));
                                              // The pixel holds a 2x2 rotation matrix (cos, -sin,
                                              // sin, cos), moved from -1..1 to 0..1. Angle 0 is
                                              // stored as 255, 128, 128, 255.
                                              p[0] = p[3] = Quantize(c / 2 + 0.5);
                                              p[1] = Quantize(0.5 - s / 2);
                                              p[2] = Quantize(s / 2 + 0.5);
                                          },
                                          false)
                          ->GetInstanceID();
    // Alpha is 0 here, and this is the one built-in made with mipmaps.
    gRed = CreateFilledTexture(4, 4, kTexFormatRGBA32, [](uint8_t* p, int, int, int, int) { FillRGBA(p, 255, 0, 0, 0); }, true)->GetInstanceID();
    gGrey = CreateFilledTexture(4, 4, kTexFormatRGBA32, [](uint8_t* p, int, int, int, int) { FillRGBA(p, 127, 127, 127, 127); }, false)->GetInstanceID();
    // The width of 256 lets x serve directly as the byte value, in alpha too.
    Texture2D* ramp = CreateFilledTexture(256, 2, kTexFormatRGBA32, [](uint8_t* p, int x, int, int, int) { FillRGBA(p, uint8_t(x), uint8_t(x), uint8_t(x), uint8_t(x)); }, false);
    // Without clamping, filtering at the bright end would blend with the dark start.
    ramp->SetWrapMode(kTexWrapClamp);
    gRamp = ramp->GetInstanceID();
    Texture2D* circle = CreateFilledTexture(64, 64, kTexFormatAlpha8,
                                            [](uint8_t* p, int x, int y, int w, int h) {
                                                // Brightness falls with the squared distance from
                                                // pixel (32, 32), which is 255. At (48, 32), dx is
                                                // 0.5 and d is 0.25, so the value is 191; the limit
                                                // of 1 keeps the corners at 0 instead of going
                                                // negative.
                                                const float dx = float(x - w / 2) / float(w / 2), dy = float(y - h / 2) / float(h / 2);
                                                const float d = std::min(dx * dx + dy * dy, 1.0f);
                                                p[0] = uint8_t(std::floor(255.0 * (1.0 - double(d)) + 0.5));
                                            },
                                            false);
    circle->SetWrapMode(kTexWrapClamp);
    gSoftCircle = circle->GetInstanceID();
    Texture2D* attenuation;
    // Sixteen bits keep the faint tail apart from zero: entry 1023 is about 0.0001, stored as 7
    // here but as 0 in eight bits.
    if (gGraphicsCaps.supportsTextureFormat[kTexFormatAlpha16])
        attenuation = CreateFilledTexture16(1024, 1, kTexFormatAlpha16,
                                            [](uint16_t* p, int x, int, int, int) { *p = uint16_t(int(Attenuation(x) * 65535.0 + 0.5)); });
    else
        attenuation = CreateFilledTexture(1024, 1, kTexFormatAlpha8, [](uint8_t* p, int x, int, int, int) { p[0] = uint8_t(int(Attenuation(x) * 255.0 + 0.5)); },
                                          false);
    // Lookups beyond the range stay at the dark end instead of wrapping round to full brightness.
    attenuation->SetWrapMode(kTexWrapClamp);
    gAttenuation = attenuation->GetInstanceID();
    // This grey is 128, one step above the 127 of the texture bound as "grey".
    Texture2D* default2D = CreateFilledTexture(16, 16, kTexFormatRGBA32, [](uint8_t* p, int, int, int, int) { FillRGBA(p, 128, 128, 128, 128); }, false);
    gDefault2D = default2D->GetInstanceID();
    // This device has no volume textures: no default volume and no dither volume.
    Cubemap* cube = CreateFilledCubemap(1, kTexFormatRGBA32, [](uint8_t* p, float, float, float) { FillRGBA(p, 128, 128, 128, 128); });
    gDefaultCube = cube->GetInstanceID();
    // Texture environments sample these where nothing is bound.
    Chromaton::SetDefaultTextureIDForDimension(kTexDim2D, default2D->GetDeviceTextureID());
    Chromaton::SetDefaultTextureIDForDimension(kTexDimAny, default2D->GetDeviceTextureID());
    Chromaton::SetDefaultTextureIDForDimension(kTexDim3D, 0);
    Chromaton::SetDefaultTextureIDForDimension(kTexDimCUBE, cube->GetDeviceTextureID());
    // Must come last, since it reads the IDs stored above.
    RegisterBuiltinTextureProperties();
}

void RegisterBuiltinTextureProperties()
{
    if (!IsGfxDeviceCreated())
        return;
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    struct Binding
    {
        const char* name;
        int* texture;
    };
    // Several names share one texture: both spellings of grey, and the lightmap names, which all
    // read black. Each entry points at the ID variable, so the current value is used.
    const Binding bindings[] = {{"white", &gWhite},         {"black", &gBlack},       {"red", &gRed},
                                {"gray", &gGrey},           {"grey", &gGrey},         {"grayscaleRamp", &gRamp},
                                {"greyscaleRamp", &gRamp},  {"bump", &gBump},         {"lightmap", &gBlack},
                                {"quarn_Lightmap", &gBlack}, {"quarn_LightmapInd", &gBlack}, {"quarn_LightmapThird", &gBlack},
                                {"quarn_RandomRotation16", &gRandomRotation}};
    for (const Binding& b : bindings)
    {
        int index = -1;
        Texture2D* t = Resolve<Texture2D>(*b.texture);
        // A texture that cannot be resolved, or a name that is not a built-in texture parameter,
        // is skipped and its slot left as it was. The index is meaningful only after the name
        // check succeeds.
        if (t && IsBuiltinTexEnvParam(b.name, &index))
            values.texEnvs[index].SetTexture(t->GetDeviceTextureID(), kTexDim2D, nullptr, nullptr);
    }
}

Texture2D* GetBuiltinWhiteTexture() { return Resolve<Texture2D>(gWhite); }
Texture2D* GetBuiltinBlackTexture() { return Resolve<Texture2D>(gBlack); }
Texture2D* GetBuiltinAttenuationTexture() { return Resolve<Texture2D>(gAttenuation); }
Texture2D* GetBuiltinSoftCircleTexture() { return Resolve<Texture2D>(gSoftCircle); }
Texture2D* GetBuiltinRandomRotationTexture() { return Resolve<Texture2D>(gRandomRotation); }

// Gives 0 when the black texture does not exist.
TextureID GetBuiltinBlackTextureID()
{
    Texture2D* t = GetBuiltinBlackTexture();
    return t ? t->GetDeviceTextureID() : 0;
}

