// The game at the screen sizes and orientations a player meets, and after a resize: the title's,
// the map's and the level's main buttons, the board's corner pieces and the HUD's texts lie
// inside the screen where the layout puts them. The art is the game's own and changes, so a few
// probed pixels stand for each frame, and four sizes have golden images of their screens
// (750x1334 among them, which draws the full-screen pictures from their doubled textures).
#include "Classes/Tests/BoardFrame.h"
#include "Classes/Tests/GoldenImageCompare.h"
#include "Runtime/Utilities/PlayerPrefs.h"
#include "Tools/BundleBuilder/Tests/BundleTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using goldentest::Image;
using goldentest::Rgb;

// The pixel nearest a point of the layout, kept inside the image.
Rgb At(const Image& image, double x, double y)
{
    const int ix = std::clamp(static_cast<int>(std::lround(x)), 0, image.width - 1);
    const int iy = std::clamp(static_cast<int>(std::lround(y)), 0, image.height - 1);
    return goldentest::At(image, ix, iy);
}

bool Green(Rgb c) { return c.g > c.r + 60 && c.g > c.b + 40; }
bool Blue(Rgb c) { return c.b > c.r + 60 && c.b > c.g + 30; }
bool Red(Rgb c) { return c.r > c.g + 60 && c.r > c.b + 60; }
bool Light(Rgb c) { return c.r > 170 && c.g > 170 && c.b > 170; }
bool Purple(Rgb c) { return c.b > c.g + 40 && c.r > c.g + 10; }
int Saturation(Rgb c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }

std::string Describe(Rgb c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// A screen: the window's size and the size the game draws at (halved from a side of 1600), and
// whether its frames have golden images ("intro-WxH.png", "title-", "map-", "level-start-",
// "pre-level-", "level-").
struct ScreenCase
{
    const char* name;
    int windowW, windowH;
    int w, h;
    bool golden;
    // The player's language is French (its stored choice), else English.
    bool french = false;
};

// Where the layout puts things on a screen of w x h pixels (y from the top): in portrait the
// menus keep the phone layout's share of the height, in landscape their pixels; pixel-sized
// parts are drawn at the shorter side's share of 640 below 640 pixels.
struct Layout
{
    double w, h, s;
    bool portrait;
    explicit Layout(const ScreenCase& c)
        : w(c.w), h(c.h), s(std::min(1.0, std::min(c.w, c.h) / 640.0)), portrait(c.h > c.w) {}
    // A point of the phone layout, pixels from the centre (y up), of a world-placed part.
    double PhoneY(double y) const { return h / 2 - y * (portrait ? h : w) / 1136.0; }
    double PhoneX(double x) const { return w / 2 + x * (portrait ? h : w) / 1136.0; }
    // Pixels of the screen per pixel of the phone layout, for world-placed parts.
    double Phone() const { return (portrait ? h : w) / 1136.0; }
    // The scale at which a panel `height` layout pixels tall stands whole, 16 of them clear
    // above and below: a landscape screen shows only its height's share of the layout's 1136.
    double PanelFit(double height) const
    {
        const double visible = portrait ? 1136.0 : 1136.0 * h / w;
        return height + 32 <= visible ? 1.0 : (visible - 32) / height;
    }
};

// A panel's blue ground (its text and buttons stand on it).
bool PanelGround(Rgb c) { return std::abs(c.r - 46) <= 14 && std::abs(c.g - 56) <= 14 && std::abs(c.b - 122) <= 16; }

// A panel stands whole on the screen: the rows where its ground fills most of the panel's width
// run from its top edge to its bottom edge (layout pixels of the panel's ground from the screen's
// centre line, y up, at the panel's fit), with rows outside the ground above and below.
void ExpectPanelWhole(const Layout& l, const Image& frame, const char* panel, double halfWidth, double top, double bottom, double fit)
{
    const double k = l.Phone() * fit;
    const int x0 = static_cast<int>(std::lround(l.w / 2 - (halfWidth - 20) * k)), x1 = static_cast<int>(std::lround(l.w / 2 + (halfWidth - 20) * k));
    int first = -1, last = -1;
    for (int y = 0; y < frame.height; ++y)
    {
        int ground = 0;
        for (int x = x0; x < x1; ++x)
            ground += PanelGround(goldentest::At(frame, x, y));
        if (ground > 0.35 * (x1 - x0))
        {
            if (first < 0)
                first = y;
            last = y;
        }
    }
    const double expectedTop = l.h / 2 - top * k, expectedBottom = l.h / 2 - bottom * k;
    ASSERT_GE(first, 0) << panel << ": no ground";
    EXPECT_GT(first, 1) << panel << ": its top edge is cut off";
    EXPECT_LT(last, frame.height - 2) << panel << ": its bottom edge is cut off";
    EXPECT_NEAR(first, expectedTop, 3) << panel << "'s top edge";
    EXPECT_NEAR(last, expectedBottom, 3) << panel << "'s bottom edge";
}

// The score bar's unfilled inside or its fill.
bool ScoreBarInside(Rgb c)
{
    return (std::abs(c.r - 40) <= 12 && std::abs(c.g - 40) <= 12 && std::abs(c.b - 74) <= 14) || (c.r > 200 && c.g > 140 && c.b < 170);
}
bool TickGreen(Rgb c) { return c.g > 170 && c.g > c.r + 70 && c.g > c.b + 60; }

// The first two stars' ticks stand beside the score bar where its fill reaches their scores
// (level 7: 2820 and 4950 of 7080; the fill runs from 3.8 % to 96.4 % of the bar): under the
// bar in portrait, right of the upright bar in landscape. The bar is found along its middle
// line (a pixel offset from the right edge at 0.12 of the height in portrait, 34 pixels from
// the left in landscape).
void ExpectStarMarksOnTheScoreBar(const Layout& l, const Image& frame)
{
    const int along = static_cast<int>(l.portrait ? l.w : l.h);
    const int across = static_cast<int>(std::lround(l.portrait ? l.h * (1 - 0.8802817) : 34 * l.s));
    auto at = [&](double a, double c) { return l.portrait ? At(frame, a, c) : At(frame, c, a); };
    int bestLo = 0, bestHi = -1;
    for (int a = 0, lo = 0; a <= along; ++a)
    {
        if (a < along && ScoreBarInside(at(a, across)))
            continue;
        if (a - 1 - lo > bestHi - bestLo)
            bestLo = lo, bestHi = a - 1;
        lo = a + 1;
    }
    const double length = bestHi - bestLo;
    ASSERT_GT(length, 300 * l.s) << "the score bar along its middle line";
    for (const double score : {2820.0, 4950.0})
    {
        const double share = 0.038 + 0.926 * score / 7080;
        // Portrait: from the bar's left end; landscape: up from its lower end.
        const double a = l.portrait ? bestLo + share * length : bestHi - share * length;
        const double c = across + 14 * l.s;
        int green = 0;
        for (double da = -10 * l.s; da <= 10 * l.s; da += 1)
            for (double dc = -8 * l.s; dc <= 8 * l.s; dc += 1)
                green += TickGreen(at(a + da, c + dc));
        EXPECT_GT(green, 3 * l.s * l.s) << "the tick of the star at " << score << " near " << a << " along the bar (" << bestLo << " to "
                                        << bestHi << ")";
    }
}

// Writes the stored preferences of a player who reached level 7 with 5 lives (as the game
// session's) into the data home, in French when asked.
void WriteLevel7Player(const fs::path& dataHome, bool french = false)
{
    fs::create_directories(dataHome / "quarn-preferences");
    PlayerPrefs::SetStorePath((dataHome / "quarn-preferences" / "PlayerPrefs").string());
    EXPECT_TRUE(PlayerPrefs::SetInt("level", 7));
    EXPECT_TRUE(PlayerPrefs::SetInt("lives", 5));
    EXPECT_TRUE(PlayerPrefs::SetInt("flagA", 1));
    if (french)
        EXPECT_TRUE(PlayerPrefs::SetString("language", "fr"));
    PlayerPrefs::Sync();
    PlayerPrefs::SetStorePath(PlayerPrefs::GetDefaultStorePath());
}

class ScreenSizes : public ::testing::TestWithParam<ScreenCase>
{
protected:
    fs::path home;

    // A fresh data home whose player reached level 7 with 5 lives (as the game session's).
    void SetUp() override
    {
        home = fs::temp_directory_path() / ("quarn-screen-sizes-" + std::to_string(::getpid()) + "-" + GetParam().name);
        fs::remove_all(home);
        WriteLevel7Player(home / "data", GetParam().french);
    }
    void TearDown() override
    {
        // A failed case keeps its frames for a look.
        if (!HasFailure())
            fs::remove_all(home);
    }

    // Runs the game with the timeline (window points: the game's pixels times the window's share).
    CommandResult Run(const std::string& timeline, int frames)
    {
        const ScreenCase c = GetParam();
        const fs::path input = home / "input.txt";
        std::ofstream(input) << timeline;
        return RunCommandLine("env XDG_DATA_HOME=" + (home / "data").string() + " " + QUARN_PLAYER_PATH + " --data " + QUARN_DATA_PATH +
                              " --headless --screen " + std::to_string(c.windowW) + "x" + std::to_string(c.windowH) + " --frames " +
                              std::to_string(frames) + " --input " + input.string() + " --screenshot /dev/null");
    }

    std::string Tap(int frame, double x, double y) const
    {
        const ScreenCase c = GetParam();
        const long wx = std::lround(x * c.windowW / c.w), wy = std::lround(y * c.windowH / c.h);
        std::ostringstream out;
        out << frame << " down 0 " << wx << " " << wy << "\n" << frame + 2 << " up 0 " << wx << " " << wy << "\n";
        return out.str();
    }

    // The saved frame of a screen; at the sizes with golden images it matches its image
    // (QUARN_WRITE_GOLDEN=1 writes the images from this build instead), unless it is probed only.
    void Read(const std::string& screen, Image& image, const std::string& output, bool probedOnly = false)
    {
        const fs::path path = home / (screen + ".png");
        ASSERT_TRUE(goldentest::ReadPng(path.string(), image)) << path << "\n" << output;
        ASSERT_EQ(image.width, GetParam().w);
        ASSERT_EQ(image.height, GetParam().h);
        if (!GetParam().golden || probedOnly)
            return;
        const std::string golden = std::string(QUARN_GOLDEN_DIR) + "/" + screen + "-" + GetParam().name + ".png";
        if (std::getenv("QUARN_WRITE_GOLDEN"))
            fs::copy_file(path, golden, fs::copy_options::overwrite_existing);
        else
            goldentest::ExpectMatchesGoldenImage(image, golden);
    }
};

// One run per screen from the game's start: the intro and its tap, the title (its Play button), the
// map (its Play button), level 7's start panel (its Play button), through the loading scene into
// the level, its pre-level panel's Play button, and the board with its HUD.
TEST_P(ScreenSizes, TheTitleTheMapAndTheLevelKeepTheirButtonsOnTheScreen)
{
    const Layout l(GetParam());
    // Title: Play at the top of the button column, Help, About and Connect at its foot.
    const double playX = l.portrait ? l.w / 2 : 0.7 * l.w, playY = l.portrait ? l.PhoneY(120) : l.h / 2 - 220 * l.s;
    const double helpY = l.portrait ? l.PhoneY(-100) : l.h / 2;
    const double aboutY = l.portrait ? l.PhoneY(-210) : l.h / 2 + 110 * l.s, connectY = l.portrait ? l.PhoneY(-320) : l.h / 2 + 220 * l.s;
    // The map: Play at the foot, the lives at the top right (in landscape in the corner, 100
    // pixels in from the right edge, as the coins from the left).
    const double mapPlayY = l.portrait ? l.PhoneY(-480) : l.h - 88 * l.s;
    const double livesX = l.portrait ? l.w * (0.5 + 190 / 640.0) : l.w - 100 * l.s, livesY = l.portrait ? l.PhoneY(500) : 68 * l.s;
    // The panels shrink to fit a landscape screen's height about the screen's middle: the level
    // start's (its ground 760 layout pixels tall, 20 over the middle), the pre-level panel's
    // (700, 32 over) and the title's options (820).
    const double levelStartFit = l.PanelFit(800), preLevelFit = l.PanelFit(764), optionsFit = l.PanelFit(820);
    // The information page: its ground 680 layout pixels tall, 5 over the middle, its back
    // button at its top right.
    const double infoFit = l.PanelFit(690);
    const double infoBackX = l.PhoneX(240 * infoFit), infoBackY = l.PhoneY(312 * infoFit);
    // The level start's and the pre-level panel's Play buttons.
    const double levelStartY = l.PhoneY(-310 * levelStartFit), preLevelY = l.PhoneY(-188 * preLevelFit);
    // The options' close button at the panel's top right.
    const double optionsCloseX = l.PhoneX(240 * optionsFit), optionsCloseY = l.PhoneY(380 * optionsFit);
    std::ostringstream timeline;
    auto shot = [&](int frame, const char* screen) { timeline << frame << " screenshot " << (home / screen).string() << ".png\n"; };
    shot(90, "intro");
    timeline << Tap(100, 50, 50);
    shot(222, "title");
    // On the landscape phones the title's options open and close on the way (the later steps
    // come 120 frames later).
    const bool options = !l.portrait && (l.w == 1136 || l.w == 480);
    // At the shapes where the information page's panels are drawn largest against the page
    // (the small phone, the upright tablet; a tablet held sideways draws them as large) and on
    // a landscape phone, its Help button opens the page, whose back button leads to the
    // options, closed back to the title (240 frames more).
    const bool information = l.w == 320 || l.w == 768 || l.w == 1136;
    const int d = (options ? 120 : 0) + (information ? 240 : 0);
    if (options)
    {
        timeline << Tap(230, playX, l.h / 2 - 110 * l.s);
        shot(316, "options");
        timeline << Tap(320, optionsCloseX, optionsCloseY);
    }
    if (information)
    {
        const int at = options ? 350 : 230;
        timeline << Tap(at, playX, helpY);
        shot(at + 90, "information");
        timeline << Tap(at + 100, infoBackX, infoBackY);
        timeline << Tap(at + 180, optionsCloseX, optionsCloseY);
    }
    timeline << Tap(230 + d, playX, playY);
    shot(300 + d, "map");
    // On a portrait and a landscape screen the map turns to the next page and back (100 frames
    // more), saved half-way through the first turn.
    const bool turn = l.w == 960 || l.h == 960;
    const double nextX = l.portrait ? l.PhoneX(225) : l.w / 2 + 225 * l.s, arrowY = l.portrait ? l.PhoneY(-380) : mapPlayY - 100 * l.s;
    const double backX = l.w - nextX;
    if (turn)
    {
        timeline << Tap(310 + d, nextX, arrowY);
        shot(334 + d, "map-turning");
        timeline << Tap(360 + d, backX, arrowY);
    }
    const int e = d + (turn ? 100 : 0);
    timeline << Tap(310 + e, l.w / 2, mapPlayY);
    shot(400 + e, "level-start");
    timeline << Tap(410 + e, l.w / 2, levelStartY) << 415 + e << " wait-level Loading\n";
    shot(534 + e, "pre-level");
    timeline << Tap(544 + e, l.w / 2, preLevelY);
    shot(704 + e, "level");
    // The frames the loading scene's wait holds are not counted: a few more than the last shot.
    const CommandResult r = Run(timeline.str(), 744 + e);
    ASSERT_EQ(r.exitCode, 0) << r.output;

    Image frame;
    // The intro: the title's yellow letters in a band a little above the middle (scaled with
    // the screen's width), the star above and the coin below it outside the band.
    Read("intro", frame, r.output);
    int letters = 0;
    const double titleY = l.h / 2 - 40 * l.w / 1136;
    for (int y = std::max(0, int(titleY - 0.09 * l.w)); y < std::min(frame.height, int(titleY + 0.09 * l.w)); ++y)
        for (int x = 0; x < frame.width; ++x)
        {
            const Rgb c = goldentest::At(frame, x, y);
            letters += c.r > 200 && c.g > 160 && c.b < 140;
        }
    EXPECT_GT(letters, 0.006 * l.w * l.w) << "the intro's title within the screen";
    Read("title", frame, r.output);
    EXPECT_TRUE(Green(At(frame, playX - 60 * l.s, playY))) << "the title's Play button " << Describe(At(frame, playX - 60 * l.s, playY));
    const Rgb about = At(frame, playX - 60 * l.s, aboutY), connect = At(frame, playX - 60 * l.s, connectY);
    EXPECT_TRUE(Blue(about)) << "its About button " << Describe(about);
    // No social network runs here: the Connect button stands dimmed, a darker blue.
    EXPECT_TRUE(connect.b > connect.r + 40 && connect.b + 40 < about.b) << "its Connect button, dimmed " << Describe(connect);

    if (information)
    {
        // The page stands whole, and every light pixel (the panel's text and pictures) lies on
        // its ground, between its edges.
        Read("information", frame, r.output, true);
        ExpectPanelWhole(l, frame, "the information page", 280, 345, -335, infoFit);
        const double k = l.Phone() * infoFit;
        const double x0 = l.w / 2 - 280 * k, x1 = l.w / 2 + 280 * k, y0 = l.h / 2 - 345 * k, y1 = l.h / 2 + 335 * k;
        int on = 0, off = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                if (Light(goldentest::At(frame, x, y)))
                    (x > x0 && x < x1 && y > y0 && y < y1 ? on : off)++;
        EXPECT_GT(on, 2000 * l.s * l.s) << "light pixels of the page's text and pictures";
        EXPECT_EQ(off, 0) << "light pixels beside the information page";
    }

    Read("map", frame, r.output);
    EXPECT_TRUE(Green(At(frame, l.w / 2 - 60 * l.s, mapPlayY))) << "the map's Play button " << Describe(At(frame, l.w / 2 - 60 * l.s, mapPlayY));
    EXPECT_TRUE(Red(At(frame, livesX, livesY + 20 * l.s))) << "its lives " << Describe(At(frame, livesX, livesY + 20 * l.s));
    // The first episode's path, from level 1's stop at its foot to level 15's at its top (layout
    // pixels from the page's middle: a winding path 47 pixels a level up from 330 below it). In
    // portrait the page stands where the phone layout puts it; in landscape it shrinks to the
    // band between the map's rows of buttons (130 pixels from each edge at the interface's scale)
    // and stands in the middle of the screen. Each stop shows, uncovered by the buttons, and
    // the Play button's top edge lies below level 1's stop (at 1024x768 it once covered it).
    const double pageFit = l.portrait ? 1.0 : std::min(1.0, (l.h - 260 * l.s) * 1136 / (l.w * 780));
    const double pageMiddle = l.portrait ? -0.02 * 1136 / 1.8 : 0.0;
    auto stop = [&](int level, double& x, double& y) {
        x = l.PhoneX(170 * std::sin((level - 1) * 0.85) * pageFit);
        y = l.PhoneY(pageMiddle * pageFit + (-330 + 47 * (level - 1)) * pageFit);
    };
    for (const int level : {1, 15})
    {
        double x, y;
        stop(level, x, y);
        ASSERT_TRUE(x > 0 && x < l.w && y > 0 && y < l.h) << "level " << level << "'s stop at " << x << ", " << y;
        const Rgb c = At(frame, x, y);
        EXPECT_FALSE(Green(c) || Blue(c) || Red(c)) << "level " << level << "'s stop at " << x << ", " << y << " " << Describe(c);
    }
    double firstX, firstY;
    stop(1, firstX, firstY);
    // The button's white rim, up from its middle.
    int playTop = static_cast<int>(mapPlayY);
    while (playTop > 0 && !Light(At(frame, l.w / 2 - 60 * l.s, static_cast<double>(playTop))))
        --playTop;
    EXPECT_GT(playTop, firstY + 16 * pageFit * l.Phone()) << "the Play button's top edge against level 1's stop at " << firstY;
    // The front page fills the screen, under the buttons too: no dark ground of the screen
    // shows beside it, above it or below it (once the camera's background showed at the sides
    // and between the pages, and dark plates behind the coins and the lives), and the pages
    // stacked behind it stay hidden. Only a few pixels of the figures' outlines are as dark.
    {
        int dark = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
            {
                const Rgb c = goldentest::At(frame, x, y);
                dark += std::max({c.r, c.g, c.b}) < 45;
            }
        EXPECT_LT(dark, 0.001 * l.w * l.h) << "dark pixels of the screen around the map's front page";
    }
    // Half-way through a turn the map's buttons stay in front of every page (the page that
    // leaves slid over them once).
    if (turn)
    {
        Image turning;
        Read("map-turning", turning, r.output);
        EXPECT_TRUE(Green(At(turning, l.w / 2 - 60 * l.s, mapPlayY))) << "the Play button while the map turns "
                                                                      << Describe(At(turning, l.w / 2 - 60 * l.s, mapPlayY));
        const Rgb next = At(turning, nextX - 60 * l.s, arrowY);
        EXPECT_TRUE(Blue(next)) << "the next arrow while the map turns " << Describe(next);
    }
    // Every stop carries its level's number: the levels ahead (8 to 15 for this player) in pale
    // digits on their stop.
    for (const int level : {12, 15})
    {
        double x, y;
        stop(level, x, y);
        const double half = 12 * l.Phone() * pageFit;
        int pale = 0;
        for (double dy = -half; dy <= half; dy += 1)
            for (double dx = -half; dx <= half; dx += 1)
            {
                const Rgb c = At(frame, x + dx, y + dy);
                pale += c.r > 170 && c.g > 175 && c.b > 200 && c.b - c.r >= 12;
            }
        EXPECT_GT(pale, 8 * l.Phone() * l.Phone() * pageFit * pageFit) << "the number of level " << level << " on its stop at " << x << ", " << y;
    }

    if (options)
    {
        Read("options", frame, r.output);
        ExpectPanelWhole(l, frame, "the options", 280, 410, -410, optionsFit);
    }

    Read("level-start", frame, r.output);
    const double panelS = l.Phone();
    EXPECT_TRUE(Green(At(frame, l.w / 2 - 60 * panelS * levelStartFit, levelStartY)))
        << "the level start's Play button " << Describe(At(frame, l.w / 2 - 60 * panelS * levelStartFit, levelStartY));
    ExpectPanelWhole(l, frame, "the level start", 280, 400, -360, levelStartFit);
    // The coins button stays in front of the dimmed map while the panel shows: it stands clear
    // of the panel (in landscape it once covered the panel's top left corner). No pixel of its
    // light blue lies over the panel's top band, where only the title, the stars and the red
    // close button stand.
    {
        const double k = l.Phone() * levelStartFit;
        int coins = 0;
        for (int y = static_cast<int>(l.h / 2 - 400 * k); y < static_cast<int>(l.h / 2 - 300 * k); ++y)
            for (int x = static_cast<int>(l.w / 2 - 270 * k); x < static_cast<int>(l.w / 2 + 270 * k); ++x)
            {
                const Rgb c = At(frame, x, y);
                coins += c.b > 170 && c.b > c.r + 80 && c.g > 100;
            }
        EXPECT_LT(coins, 10) << "pixels of the coins button over the level start panel";
    }
    Read("pre-level", frame, r.output);
    EXPECT_TRUE(Green(At(frame, l.w / 2 - 60 * panelS * preLevelFit, preLevelY)))
        << "the pre-level panel's Play button " << Describe(At(frame, l.w / 2 - 60 * panelS * preLevelFit, preLevelY));
    ExpectPanelWhole(l, frame, "the pre-level panel", 280, 382, -318, preLevelFit);

    Read("level", frame, r.output);
    // The cells: nine by nine from the board's origin (pixels, y up).
    double cellW = 68 * l.s, cellH = 74 * l.s, originX, originY;
    const double shift = l.s < 1 ? 0.5 : 0.0;
    if (l.portrait)
    {
        originX = std::nearbyint(cellW / 2 + (l.w - 9 * cellW) / 2);
        originY = std::nearbyint((l.h + 50 * l.s) / 2 - 4 * cellH) - shift;
    }
    else
    {
        const bool tall = 700 * l.s < l.h;
        cellH = (tall ? 74 : 68) * l.s;
        originX = 265 * l.s + (l.w - 336 * l.s) / 2 - 4.5 * cellW - shift;
        originY = (tall ? 23 : 49) * l.s + (l.h - 640 * l.s) / 2 - shift;
    }
    for (int cx : {0, 8})
        for (int cy : {0, 8})
        {
            const double x = originX + cx * cellW, y = l.h - (originY + cy * cellH);
            ASSERT_TRUE(x > 0 && x < l.w && y > 0 && y < l.h) << "cell (" << cx << ", " << cy << ") at " << x << ", " << y;
            EXPECT_GT(Saturation(At(frame, x, y)), 60) << "a piece in cell (" << cx << ", " << cy << ") " << Describe(At(frame, x, y));
        }
    // The frame around the cells: 8 pixels of the interface thick on every side, in every row
    // and column.
    boardframe::ExpectEvenFrame(frame, boardframe::Cells{originX, l.h - originY, cellW, cellH, 9, 9}, 8 * l.s, GetParam().name);

    EXPECT_TRUE(Light(At(frame, 20 * l.s, 36 * l.s))) << "the pause button " << Describe(At(frame, 20 * l.s, 36 * l.s));
    const double boosterX = l.portrait ? 140 * l.s : l.w - 60 * l.s, boosterY = l.h - 150 * l.s;
    EXPECT_TRUE(Purple(At(frame, boosterX - 28 * l.s, boosterY))) << "the first booster " << Describe(At(frame, boosterX - 28 * l.s, boosterY));
    // The score and the moves: white texts at the top right in portrait, left of the board in
    // landscape.
    const int x0 = static_cast<int>(l.portrait ? l.w / 2 : 0), x1 = static_cast<int>(l.portrait ? l.w : 250 * l.s);
    const int y0 = static_cast<int>(l.portrait ? 0 : 140 * l.s), y1 = static_cast<int>(l.portrait ? 110 * l.h / 1136 : 380 * l.s);
    int text = 0;
    for (int x = x0; x < x1; x++)
        for (int y = y0; y < y1; y++)
            text += Light(At(frame, x, y));
    EXPECT_GT(text, 300 * l.s * l.s) << "the score's and the moves' texts";
    ExpectStarMarksOnTheScoreBar(l, frame);
}

// Phones and tablets in both orientations (640x1136 is the game session's); the large tablet is
// drawn at half its size. Three of the screens without golden images play in French.
INSTANTIATE_TEST_SUITE_P(EachScreen, ScreenSizes,
                         ::testing::Values(ScreenCase{"320x480", 320, 480, 320, 480, true}, ScreenCase{"768x1024", 768, 1024, 768, 1024, true},
                                           ScreenCase{"1136x640", 1136, 640, 1136, 640, true},
                                           ScreenCase{"640x960", 640, 960, 640, 960, false, true}, ScreenCase{"750x1334", 750, 1334, 750, 1334, true},
                                           ScreenCase{"1536x2048", 1536, 2048, 768, 1024, false, true}, ScreenCase{"480x320", 480, 320, 480, 320, false},
                                           ScreenCase{"960x640", 960, 640, 960, 640, false, true}, ScreenCase{"1024x768", 1024, 768, 1024, 768, false}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

// A new player's first level start at the screen shapes that draw the phone layout at fewer
// pixels than the interface's scale: the hint beside its icon (at 200 layout pixels left of
// the middle, 30 from its middle to its inner edge) stays clear of it. The hint is centred, so
// its right end lies within the mirror of the icon's inner edge.
TEST(ScreenSizesNewPlayer, TheFirstLevelStartsHintStandsClearOfItsIcon)
{
    for (const ScreenCase c : {ScreenCase{"320x480", 320, 480, 320, 480, false}, ScreenCase{"768x1024", 768, 1024, 768, 1024, false}})
    {
        SCOPED_TRACE(c.name);
        const Layout l(c);
        const fs::path home = fs::temp_directory_path() / ("quarn-first-level-start-" + std::to_string(::getpid()) + "-" + c.name);
        fs::remove_all(home);
        fs::create_directories(home);
        const fs::path shot = home / "level-start.png";
        auto tap = [](int frame, double x, double y) {
            std::ostringstream out;
            out << frame << " down 0 " << std::lround(x) << " " << std::lround(y) << "\n" << frame + 2 << " up 0 " << std::lround(x) << " "
                << std::lround(y) << "\n";
            return out.str();
        };
        const std::string timeline = tap(100, 50, 50) + tap(230, l.w / 2, l.PhoneY(120)) + tap(310, l.w / 2, l.PhoneY(-480)) + "400 screenshot " +
                                     shot.string() + "\n";
        std::ofstream(home / "input.txt") << timeline;
        const CommandResult r = RunCommandLine("env XDG_DATA_HOME=" + (home / "data").string() + " " + QUARN_PLAYER_PATH + " --data " +
                                               QUARN_DATA_PATH + " --headless --screen " + c.name + " --frames 405 --input " +
                                               (home / "input.txt").string() + " --screenshot /dev/null");
        ASSERT_EQ(r.exitCode, 0) << r.output;
        Image frame;
        ASSERT_TRUE(goldentest::ReadPng(shot.string(), frame)) << r.output;
        // The hint's row: 110 layout pixels over the middle (the panel stands 20 over it).
        const double k = l.Phone(), row = l.PhoneY(110);
        int right = -1;
        for (int y = static_cast<int>(row - 8 * k); y <= static_cast<int>(row + 8 * k); ++y)
            for (int x = static_cast<int>(l.w / 2); x < static_cast<int>(l.w / 2 + 270 * k); ++x)
                if (Light(At(frame, x, y)))
                    right = std::max(right, x);
        ASSERT_GT(right, l.w / 2 + 60 * k) << "the hint's text (" << shot << ")";
        EXPECT_LE(right, l.w / 2 + 170 * k) << "the hint's right end against the mirror of its icon's inner edge (" << shot << ")";
        if (!::testing::Test::HasFailure())
            fs::remove_all(home);
    }
}

// Level 14's pre-level panel on a landscape phone in French (a French device's player): its
// goal, the longest a level gives (its floor tiles against the clock), wraps inside the panel
// that the screen's holder shrinks to the screen's height, so no text of it stands on the dark
// beside the panel in the goal's rows.
TEST(ScreenSizesLandscape, ALongGoalStaysInsideThePreLevelPanelInFrench)
{
    const fs::path home = fs::temp_directory_path() / ("quarn-long-goal-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home);
    const fs::path shot = home / "pre-level.png";
    std::ofstream(home / "input.txt") << "1 wait-level Game\n60 screenshot " << shot.string() << "\n";
    const CommandResult r = RunCommandLine("env LANGUAGE=fr XDG_DATA_HOME=" + (home / "data").string() + " " + QUARN_PLAYER_PATH +
                                           " --data " + QUARN_DATA_PATH + " --play 14 --headless --screen 1136x640 --frames 70 --input " +
                                           (home / "input.txt").string() + " --screenshot /dev/null");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Image frame;
    ASSERT_TRUE(goldentest::ReadPng(shot.string(), frame)) << r.output;
    // The panel's ground across its middle row.
    int left = -1, right = -1;
    for (int x = 0; x < frame.width; ++x)
        if (Blue(At(frame, x, frame.height / 2)))
        {
            left = left < 0 ? x : left;
            right = x;
        }
    ASSERT_GT(right - left, 300) << "the panel's ground (" << shot << ")";
    // The goal's rows (from under the score's caption to over the boosters' heading), and the
    // dark beside the panel out to the HUD's counters and buttons.
    int inside = 0, outside = 0;
    for (int y = 185; y < 265; ++y)
        for (int x = left - 150; x < right + 150; ++x)
            if (Light(At(frame, x, y)))
                ++(x < left || x > right ? outside : inside);
    EXPECT_GT(inside, 200) << "the goal's text (" << shot << ")";
    EXPECT_EQ(outside, 0) << "the goal's text beside the panel (" << shot << ")";
    if (!::testing::Test::HasFailure())
        fs::remove_all(home);
}

struct ResizeRun
{
    fs::path home;
    explicit ResizeRun(const char* name) : home(fs::temp_directory_path() / ("quarn-resize-" + std::to_string(::getpid()) + "-" + name))
    {
        fs::remove_all(home);
        fs::create_directories(home);
    }
    CommandResult Run(const std::string& options, const std::string& timeline, int frames)
    {
        const fs::path input = home / "input.txt";
        std::ofstream(input) << timeline;
        return RunCommandLine("env XDG_DATA_HOME=" + (home / "data").string() + " " + QUARN_PLAYER_PATH + " --headless --frames " +
                              std::to_string(frames) + " " + options + " --input " + input.string() + " --screenshot " +
                              (home / "last.png").string());
    }
};

// The HUD's score, left of the board in landscape, as white pixels.
int ScoreTextPixels(const Image& frame)
{
    int lit = 0;
    for (int x = 60; x < 200; x++)
        for (int y = 195; y < 240; y++)
            lit += Light(At(frame, x, y));
    return lit;
}

// A phone turned over in the middle of level 7: the board lays itself out for the landscape
// screen, and a swipe at the new place of a piece swaps that piece (three of a kind score).
TEST(ScreenResize, TheBoardTakesItsSwipesAtItsNewPlaceAfterTheScreenTurns)
{
    ResizeRun run("board");
    const fs::path before = run.home / "before.png", after = run.home / "after.png";
    // At 1136x640 the cell (4, 6) stands at (631, 183) from the top left, its left neighbour
    // one cell (68 pixels) to the left: that swap lines up three of a kind.
    const std::string timeline = "260 down 0 320 756\n262 up 0 320 756\n402 resize 1136 640\n470 screenshot " + before.string() +
                                 "\n480 down 0 631 183\n481 move 0 611 183\n482 move 0 581 183\n483 move 0 563 183\n484 up 0 563 183\n"
                                 "600 screenshot " +
                                 after.string() + "\n";
    const CommandResult r = run.Run("--data " + std::string(QUARN_DATA_PATH) + " --play 7 --screen 640x1136", timeline, 620);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Image first, last;
    ASSERT_TRUE(goldentest::ReadPng(before.string(), first)) << r.output;
    ASSERT_TRUE(goldentest::ReadPng(after.string(), last)) << r.output;
    ASSERT_EQ(first.width, 1136);
    ASSERT_EQ(first.height, 640);
    // The HUD moved beside the board: the score's "0" before, a wider score after.
    const int scoreBefore = ScoreTextPixels(first), scoreAfter = ScoreTextPixels(last);
    EXPECT_GT(scoreBefore, 30) << "the score shows left of the board";
    EXPECT_GT(scoreAfter, scoreBefore + 30) << "the swipe scored";
    if (!::testing::Test::HasFailure())
        fs::remove_all(run.home);
}

// A phone turned over while the level start stands over the map: the map behind the panel
// fits the landscape screen as the map screen does (its view is switched off under the panel,
// and it kept the portrait fit). Around the panel the frame is the one of a level start opened
// in landscape (the panel's texts are fitted to their boxes when the screen shows).
TEST(ScreenResize, ALevelStartTurnedToLandscapeShowsTheMapAsOneOpenedThere)
{
    ResizeRun run("level-start");
    WriteLevel7Player(run.home / "data");
    const fs::path shot = run.home / "level-start.png";
    // The intro's tap, the title's and the map's Play buttons, then the turn.
    const std::string timeline = "100 down 0 50 50\n102 up 0 50 50\n230 down 0 320 448\n232 up 0 320 448\n310 down 0 320 1048\n"
                                 "312 up 0 320 1048\n380 resize 1136 640\n520 screenshot " +
                                 shot.string() + "\n";
    const CommandResult r = run.Run("--data " + std::string(QUARN_DATA_PATH) + " --screen 640x1136", timeline, 525);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Image frame, opened;
    ASSERT_TRUE(goldentest::ReadPng(shot.string(), frame)) << r.output;
    ASSERT_TRUE(goldentest::ReadPng(std::string(QUARN_GOLDEN_DIR) + "/level-start-1136x640.png", opened));
    ASSERT_EQ(frame.width, opened.width);
    ASSERT_EQ(frame.height, opened.height);
    // The panel's ground stands from 355 to 781 pixels across (with its close button); its texts
    // are fitted again to the turned screen, so the panel matches too.
    int differ = 0, inside = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
        {
            const Rgb a = goldentest::At(frame, x, y), b = goldentest::At(opened, x, y);
            const bool differs = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 2;
            (x >= 350 && x <= 786 ? inside : differ) += differs;
        }
    EXPECT_LT(differ, 100) << "pixels around the panel that differ from the level start opened in landscape (" << shot << ")";
    EXPECT_LT(inside, 100) << "pixels of the panel that differ from the level start opened in landscape (" << shot << ")";
    if (!::testing::Test::HasFailure())
        fs::remove_all(run.home);
}

// The world map's page carousel fits its camera again when the screen turns: it logs the new
// aspect class (4:3, then 16:9) and its buttons stand in the new screen.
TEST(ScreenResize, TheWorldMapFitsItsCameraAgainWhenTheScreenTurns)
{
    ResizeRun run("map");
    const fs::path after = run.home / "after.png";
    const CommandResult r =
        run.Run("--data " + std::string(QUARN_TEST_DATA_PATH) + " --scene MapCarousel --screen 768x1024",
                "40 resize 1136 640\n90 screenshot " + after.string() + "\n", 100);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const size_t portrait = r.output.find("World map aspect class 0");
    ASSERT_NE(portrait, std::string::npos) << r.output;
    EXPECT_NE(r.output.find("World map aspect class 4", portrait), std::string::npos) << r.output;
    Image frame;
    ASSERT_TRUE(goldentest::ReadPng(after.string(), frame)) << r.output;
    ASSERT_EQ(frame.width, 1136);
    ASSERT_EQ(frame.height, 640);
    EXPECT_TRUE(Green(At(frame, 568 - 60, 640 - 88))) << "the map's Play button " << Describe(At(frame, 568 - 60, 640 - 88));
    if (!::testing::Test::HasFailure())
        fs::remove_all(run.home);
}
} // namespace
