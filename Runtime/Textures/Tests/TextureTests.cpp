// The texture base: sampling settings reaching the device, the anisotropy modes, the users'
// back-links and the notifications they receive.
#include "Runtime/Textures/Tests/TextureTestSupport.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

using namespace texturetest;

namespace
{
// Asks GL itself for the value, so a test sees what reached the driver and not what the texture
// object stores. The bind goes around the device's own state tracking, so InvalidateState has to
// follow before the device is used again.
float DeviceAniso(Texture& t)
{
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, GLuint(gfxtest::Device().LookupTextureName(t.GetDeviceTextureID())));
    GLfloat v = 0;
    glGetTexParameterfv(GL_TEXTURE_2D, 0x84FE /* GL_TEXTURE_MAX_ANISOTROPY_EXT */, &v);
    gfxtest::Device().InvalidateState();
    return v;
}

// Writes filter and level straight into the settings, past the setters that would re-apply them,
// so it is the upload that carries them to the device.
Texture2D* Uploaded(int filter, int aniso)
{
    Texture2D* t = Make<Texture2D>();
    t->Allocate(4, 4, kTexFormatRGBA32, 0, 1, 0);
    t->GetSettings().m_FilterMode = filter;
    t->GetSettings().m_Aniso = aniso;
    t->UploadPixels(true);
    return t;
}

TEST(TextureSettings, AnisotropyFollowsTheGlobalModeAndFilter)
{
    ASSERT_TRUE(gGraphicsCaps.hasAnisoFilter);
    struct Case
    {
        int mode, filter, level;
        float expected;
    };
    // Mode 0 clamps to 1..1, so 8 becomes 1. Mode 2 clamps to 9..16, so 2 becomes 9. Mode 1 clamps
    // to 1..16, so 30 becomes 16 and 4 stays. Point filtering (filter 0) and a level of 0 skip the
    // clamp and give 1.
    const Case cases[] = {
        {0, 1, 8, 1}, {2, 1, 2, 9}, {1, 1, 30, 16}, {1, 0, 8, 1}, {1, 2, 0, 1}, {1, 1, 4, 4},
    };
    for (const Case& c : cases)
    {
        Texture2D* t = Uploaded(c.filter, c.level);
        Destroyer d{t};
        // Leaving a mode and coming back re-applies every live texture.
        Texture::SetGlobalAnisoLimit(c.mode == 1 ? 0 : 1);
        Texture::SetGlobalAnisoLimit(c.mode);
        EXPECT_EQ(DeviceAniso(*t), c.expected) << "mode " << c.mode << " filter " << c.filter << " level " << c.level;
    }
    // The mode is process-wide, so it goes back to its default for the tests that follow.
    Texture::SetGlobalAnisoLimit(1);
}

TEST(TextureSettings, AnUnchangedModeTouchesNoTexture)
{
    Texture::SetGlobalAnisoLimit(1);
    Texture2D* t = Uploaded(1, 4);
    Destroyer d{t};
    t->GetSettings().m_Aniso = 12; // stored, not applied
    // The mode is 1 already, so the call returns before its re-apply loop and the device keeps the
    // 4 from the upload.
    Texture::SetGlobalAnisoLimit(1);
    EXPECT_EQ(DeviceAniso(*t), 4);
}

TEST(TextureSettings, ClampLimitsOutsideTheRangeAreReportedButKept)
{
    LogCapture log;
    Texture::SetAnisoLimits(0, 17);
    int lo = 0, hi = 0;
    Texture::GetAnisoLimits(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 17);
    EXPECT_EQ(log.Count("gUserMinAniso < 1"), 1u);
    EXPECT_EQ(log.Count("gUserMaxAniso > 16"), 1u);
    Texture::SetAnisoLimits(1, 16);
}

TEST(TextureUsers, RemovingMovesTheLastUserIntoTheGapWithItsBackLink)
{
    Texture2D* t = Make<Texture2D>();
    Destroyer d{t};
    Chromaton::TexEnv a, b, c;
    t->AddTexEnvUser(&a);
    t->AddTexEnvUser(&b);
    t->AddTexEnvUser(&c);
    EXPECT_EQ(b.texture, t);
    EXPECT_EQ(c.textureUserIndex, 2);
    // The last user, at index 2, fills the gap at 0; the one at index 1 does not move.
    t->RemoveTexEnvUser(&a, 0);
    EXPECT_EQ(t->GetTexEnvUserCount(), 2);
    EXPECT_EQ(t->GetTexEnvUser(0), &c);
    EXPECT_EQ(c.textureUserIndex, 0);
    EXPECT_EQ(a.texture, nullptr);
    EXPECT_EQ(a.textureUserIndex, -1);
    // A stale index is not acted on.
    t->RemoveTexEnvUser(&b, 0);
    EXPECT_EQ(t->GetTexEnvUserCount(), 2);
}

TEST(TextureUsers, MipBiasAndUVScaleReachEveryUser)
{
    // There is no Destroyer here because the test destroys the texture itself before its last
    // checks.
    Texture2D* t = Make<Texture2D>();
    Chromaton::TexEnv a, b;
    t->AddTexEnvUser(&a);
    t->AddTexEnvUser(&b);
    // The 7 is a marker: any notification would overwrite it with the texture's own bias.
    a.mipBias = 7;
    t->SetMipBias(0.0f); // unchanged: no re-apply, no notification
    EXPECT_EQ(a.mipBias, 7);
    t->SetMipBias(-0.5f);
    EXPECT_EQ(a.mipBias, -0.5f);
    EXPECT_EQ(b.mipBias, -0.5f);
    t->SetUVScale(0.5f, 0.25f);
    EXPECT_EQ(b.scaleFactors[0], 0.5f);
    EXPECT_EQ(b.scaleFactors[1], 0.25f);
    // Destruction clears the back-links.
    DestroySingleObject(t);
    EXPECT_EQ(a.texture, nullptr);
    EXPECT_EQ(b.texture, nullptr);
}

TEST(TextureSettings, ValidateClampsFilterAndWrap)
{
    GLTextureSettings s;
    s.m_FilterMode = 7;
    s.m_WrapMode = -3;
    s.Validate();
    EXPECT_EQ(s.m_FilterMode, 2);
    EXPECT_EQ(s.m_WrapMode, 0);
    s.m_FilterMode = -1;
    s.m_WrapMode = 5;
    s.Validate();
    EXPECT_EQ(s.m_FilterMode, 0);
    EXPECT_EQ(s.m_WrapMode, 1);
}

TEST(TextureReload, DeviceResetReleasesAndRestoresTextures)
{
    Texture2D* t = Uploaded(1, 1);
    Destroyer d{t};
    Texture2D* fixed = Uploaded(1, 1);
    Destroyer d2{fixed};
    fixed->SetIsUnreloadable(true);
    // Unloads without reloading, as on device loss; the second call below is the other half. The
    // release is not forced, which is what lets an unreloadable texture keep its device copy.
    Texture::ReloadAllTextures(true, false);
    EXPECT_FALSE(t->IsUploaded());
    EXPECT_TRUE(fixed->IsUploaded()); // unreloadable: kept
    Texture::ReloadAllTextures(false, true);
    EXPECT_TRUE(t->IsUploaded());
    EXPECT_NE(gfxtest::Device().LookupTextureName(t->GetDeviceTextureID()), 0);
}

TEST(TextureReload, QualityLimitSkipsTopMipLevels)
{
    Texture2D* t = Make<Texture2D>();
    Destroyer d{t};
    ASSERT_TRUE(t->Allocate(4, 4, kTexFormatRGBA32, kTextureOptionMipmaps, 1, 0));
    // Level 0 red, level 1 green, level 2 blue.
    const ColorRGBA32 colours[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    for (int mip = 0; mip < 3; ++mip)
    {
        // The sides are 4, 2 and 1, so the levels hold 16, 4 and 1 pixels.
        const int side = 4 >> mip;
        std::vector<ColorRGBA32> c(size_t(side * side), colours[mip]);
        t->SetPixels32(mip, c.data(), int(c.size()));
    }
    t->UploadPixels(true);
    Texture::SetTextureQualityLimit(1, true);
    // With one level skipped, the 2 x 2 green level becomes the top of the device texture, so
    // drawing it over 2 x 2 pixels shows green.
    std::vector<RGBA> px = DrawDeviceTexture(t->GetDeviceTextureID(), 2, 2);
    Texture::SetTextureQualityLimit(0, true);
    EXPECT_EQ(px[0], (RGBA{0, 255, 0, 255}));
    px = DrawDeviceTexture(t->GetDeviceTextureID(), 4, 4);
    EXPECT_EQ(px[0], (RGBA{255, 0, 0, 255}));
}
} // namespace
