#include "Runtime/Text/SystemFonts.h"
#include "Runtime/Text/Tests/TextTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

using namespace texttest;

namespace
{
struct Glyph
{
    bool drawn = false;
    int width = 0, rows = 0, pitch = 0;
    float advance = 0;
    std::vector<uint8_t> bytes;
};

Glyph Rasterize(Font& font, unsigned c, int size, unsigned style)
{
    Glyph g;
    Rectf quad;
    const uint8_t* bytes = font.RasterizeGlyph(c, size, style, g.width, g.rows, g.pitch, quad, g.advance);
    g.drawn = bytes != nullptr;
    if (bytes)
        g.bytes.assign(bytes, bytes + size_t(g.rows) * size_t(g.pitch));
    return g;
}

// Points the system font folder at `folder` and starts the font system over, so that the OS
// font map is built from it; puts Debian's folder back at the end.
struct SystemFolder
{
    explicit SystemFolder(const std::string& folder)
    {
        CleanupDynamicFonts();
        SetSystemFontFoldersForTests({folder});
        InitializeDynamicFonts();
    }
    ~SystemFolder()
    {
        CleanupDynamicFonts();
        SetSystemFontFoldersForTests({});
        InitializeDynamicFonts();
    }
};
} // namespace

TEST(FontFaces, BoldOnlyFileIsFoundByRegularLookupsOfItsFamily)
{
    SystemFolder none("/nonexistent-font-folder");
    DynamicFont bold(SubsetFont("SubsetBoldOnly.ttf"));
    ASSERT_FALSE(bold.font->GetFontNames().empty());
    EXPECT_EQ(bold.font->GetFontNames().front(), "DejaVu Sans");
    FontFaceMap& faces = bold.font->GetFaceMap();
    const FontRef boldRef{"DejaVu Sans", kStyleFlagBold}, regularRef{"DejaVu Sans", 0};
    EXPECT_TRUE(faces.count(boldRef));
    EXPECT_TRUE(faces.count(regularRef));
    EXPECT_TRUE(Rasterize(*bold.font, 'X', 16, 0).drawn);
    // The face is bold already: a bold request is not widened again.
    EXPECT_EQ(Rasterize(*bold.font, 'X', 16, kStyleFlagBold).width, Rasterize(*bold.font, 'X', 16, 0).width);
    // A character no face has draws nothing.
    EXPECT_FALSE(Rasterize(*bold.font, 'q', 16, 0).drawn);
}

// A file whose name table holds no family is still opened, under a stand-in family name.
TEST(FontFaces, AFaceWithoutAFamilyNameIsKeptUnderTheStandInName)
{
    SystemFolder none("/nonexistent-font-folder");
    DynamicFont font(SubsetFont("SubsetNoNames.ttf"));
    ASSERT_FALSE(font.font->GetFontNames().empty());
    EXPECT_EQ(font.font->GetFontNames().front(), "Unreadeable font name.");
    EXPECT_TRUE(font.font->GetFaceMap().count(FontRef{"Unreadeable font name.", 0}));
    EXPECT_TRUE(Rasterize(*font.font, 'A', 16, 0).drawn);
}

// The faces read the font's own bytes: new bytes close them first, so a glyph asked for before
// the font is opened again draws nothing (and reads no released bytes), and afterwards the
// glyphs come from the new file.
TEST(FontFaces, NewFontBytesCloseTheFacesOpenedOverTheOldOnes)
{
    SystemFolder none("/nonexistent-font-folder");
    DynamicFont font(SubsetFont("SubsetSans.ttf"));
    ASSERT_TRUE(Rasterize(*font.font, 'B', 16, 0).drawn);
    EXPECT_FALSE(font.font->GetFaceMap().count(FontRef{"DejaVu Sans", kStyleFlagBold}));
    const std::vector<uint8_t> bold = ReadFile(SubsetFont("SubsetBoldOnly.ttf"));
    font.font->SetFontData(std::vector<char>(bold.begin(), bold.end()));
    EXPECT_TRUE(font.font->GetFaceMap().empty());
    EXPECT_FALSE(Rasterize(*font.font, 'B', 16, 0).drawn) << "no face until the font is opened again";
    font.font->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    EXPECT_TRUE(font.font->GetFaceMap().count(FontRef{"DejaVu Sans", kStyleFlagBold}));
    EXPECT_TRUE(Rasterize(*font.font, 'X', 16, 0).drawn);
}

TEST(FontFaces, SyntheticStylesWidenAndSlantARegularFace)
{
    SystemFolder none("/nonexistent-font-folder");
    DynamicFont regular(SubsetFont("SubsetSans.ttf"));
    const Glyph plain = Rasterize(*regular.font, 'B', 40, 0);
    const Glyph bold = Rasterize(*regular.font, 'B', 40, kStyleFlagBold);
    const Glyph italic = Rasterize(*regular.font, 'B', 40, kStyleFlagItalic);
    const Glyph both = Rasterize(*regular.font, 'B', 40, kStyleFlagBold | kStyleFlagItalic);
    ASSERT_TRUE(plain.drawn);
    EXPECT_NEAR(bold.width, plain.width * 1.25, 2.0);
    EXPECT_EQ(bold.rows, plain.rows);
    EXPECT_NEAR(italic.width, plain.width + 0.25 * plain.rows, 3.0);
    EXPECT_GT(both.width, italic.width);
    EXPECT_GT(bold.advance, plain.advance);
}

// A name that carries " Bold" or " Italic" finds the family's regular system face under the
// shortened name, and that face is drawn in the style the name asked for.
TEST(FontFaces, StyleWordsInANameDrawTheRegularSystemFaceInThatStyle)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("quarn-styled-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(SubsetFont("SubsetSans.ttf"), folder / "Sans.ttf", std::filesystem::copy_options::overwrite_existing);
    {
        SystemFolder system(folder.string());
        auto rasterizeNamed = [](const char* name, unsigned style) {
            Font* font = Make<Font>();
            Destroyer d{font};
            font->SetConvertCase(Font::kDynamicFont);
            font->GetFontNamesForWrite() = {name};
            return Rasterize(*font, 'B', 40, style);
        };
        const Glyph plain = rasterizeNamed("DejaVu Sans", 0);
        ASSERT_TRUE(plain.drawn);
        struct Case
        {
            const char* name;
            unsigned style;
            double width;
        };
        const Case cases[] = {
            {"DejaVu Sans Bold", 0, plain.width * 1.25},
            {"DejaVu Sans Italic", 0, plain.width + 0.25 * plain.rows},
            {"DejaVu Sans Bold Italic", 0, plain.width * 1.25 + 0.25 * plain.rows},
            {"DejaVu Sans Bold", kStyleFlagItalic, plain.width * 1.25 + 0.25 * plain.rows},
            {"DejaVu Sans", 0, double(plain.width)},
        };
        for (const Case& c : cases)
        {
            const Glyph g = rasterizeNamed(c.name, c.style);
            ASSERT_TRUE(g.drawn) << c.name;
            EXPECT_NEAR(g.width, c.width, 3.0) << c.name << " style " << c.style;
            EXPECT_EQ(g.rows, plain.rows) << c.name;
        }
    }
    std::filesystem::remove_all(folder);
}

TEST(FontFaces, MonochromeModeGivesOnlyFullAndEmptyCoverage)
{
    SystemFolder none("/nonexistent-font-folder");
    DynamicFont font(SubsetFont("SubsetSans.ttf"));
    for (int mode : {0, 1, 2})
    {
        font.font->SetFontRenderingMode(mode);
        const Glyph g = Rasterize(*font.font, 'a', 24, 0);
        ASSERT_TRUE(g.drawn);
        // Coverage is the first `width` bytes of each row; the rest of a row is padding.
        bool binary = true, hasInk = false;
        for (int j = 0; j < g.rows; ++j)
            for (int i = 0; i < g.width; ++i)
            {
                const uint8_t b = g.bytes[size_t(j * g.pitch + i)];
                binary = binary && (b == 0 || b == 255);
                hasInk = hasInk || b == 255;
            }
        EXPECT_EQ(binary, mode == 2) << "mode " << mode;
        EXPECT_TRUE(hasInk);
    }
    LogCapture log;
    font.font->SetFontRenderingMode(7);
    EXPECT_TRUE(Rasterize(*font.font, 'a', 24, 0).drawn);
    EXPECT_EQ(log.Count("Unknown font rendering mode."), 1u);
}

TEST(FontFaces, SystemFileThatFailsToOpenIsOpenedOnce)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("quarn-fonts-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // "Arial" is a row of the system font table: it is listed without being opened.
    const std::string arial = (folder / "Arial.ttf").string();
    {
        std::FILE* f = std::fopen(arial.c_str(), "wb");
        std::fputs("not a font", f);
        std::fclose(f);
    }
    {
        SystemFolder system(folder.string());
        Font* font = Make<Font>();
        Destroyer d{font};
        font->SetConvertCase(Font::kDynamicFont);
        font->SetFontSize(16);
        font->GetFontNamesForWrite() = {"Arial"};
        EXPECT_FALSE(Rasterize(*font, 'A', 16, 0).drawn);
        const FontRef arialRef{"Arial", 0};
        ASSERT_TRUE(font->GetFaceMap().count(arialRef));
        EXPECT_EQ(font->GetFaceMap()[arialRef], nullptr);
        // A good file in its place is not looked at again by this font.
        std::filesystem::copy_file(SubsetFont("SubsetSans.ttf"), arial, std::filesystem::copy_options::overwrite_existing);
        EXPECT_FALSE(Rasterize(*font, 'A', 16, 0).drawn);
        // A font with a fresh face map opens it.
        Font* other = Make<Font>();
        Destroyer d2{other};
        other->SetConvertCase(Font::kDynamicFont);
        other->SetFontSize(16);
        other->GetFontNamesForWrite() = {"Arial"};
        EXPECT_TRUE(Rasterize(*other, 'A', 16, 0).drawn);
    }
    std::filesystem::remove_all(folder);
}

TEST(FontFaces, SystemTableAndFileList)
{
    SystemFontInfo info{};
    ASSERT_TRUE(LookupSystemFontInfo("ArialHBBold", info));
    EXPECT_STREQ(info.family, "Arial Hebrew");
    EXPECT_STREQ(info.styleName, "Bold");
    EXPECT_EQ(info.styleFlags, 2);
    EXPECT_FALSE(LookupSystemFontInfo("arialbold", info));
    EXPECT_EQ(GetOSFallbackFontNames().back(), "DejaVu Sans");

    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("quarn-list-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    for (const char* name : {"ArialBold.TTF", "b.otf", "c.txt", "a.ttc"})
        std::fclose(std::fopen((folder / name).string().c_str(), "wb"));
    SetSystemFontFoldersForTests({folder.string()});
    std::vector<std::string> files;
    GetOSFontFiles(files);
    SetSystemFontFoldersForTests({});
    std::filesystem::remove_all(folder);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0], (folder / "ArialBold.TTF").string());
    EXPECT_EQ(files[1], (folder / "a.ttc").string());
    EXPECT_EQ(files[2], (folder / "b.otf").string());
}

TEST(FontFaces, DebianFolderServesTheOSFallback)
{
    // A font whose own names are not on the system falls back on "DejaVu Sans".
    Font* font = Make<Font>();
    Destroyer d{font};
    font->SetConvertCase(Font::kDynamicFont);
    font->GetFontNamesForWrite() = {"No Such Family"};
    EXPECT_TRUE(Rasterize(*font, 0x416, 20, 0).drawn); // a Cyrillic letter
}
