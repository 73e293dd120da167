/*
 * Exercises the runtime through its exported entry points, then checks how the overlay image is
 * divided for drawing. The fixture resets the runtime before each of its tests and installs
 * handlers that write what managed code would hear into three lists, which the tests compare.
 * Returned texts pass through Take, which frees them. The overlay tests compare pieces with the
 * image pixel by pixel, first on small made-up images with known counts and then on a real alert,
 * and CheckPieces serves both.
 */
#include "Platform/PexlaNative/Graphics.h"
#include "Platform/PexlaNative/PexlaNative.h"
#include "Platform/PexlaNative/Tests/AlertCalls.h"

#include "Registration/PexlaCoreRegistration.h"

#include <thread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
char* PX_test_newObject(const char* className, const char* properties);
void PX_test_holdCallback(const char* id, const char* callbackId);
}

namespace
{
// Filled by the handlers below: exception reasons, ids of dropped callbacks and ids of removed
// objects, each in the order reported.
std::vector<std::string> gExceptions, gRemoved, gObjectsRemoved;

void OnException(const char* reason) { gExceptions.emplace_back(reason); }
void OnRemove(const char* id) { gRemoved.emplace_back(id); }
void OnObjectRemove(const char* id) { gObjectsRemoved.emplace_back(id); }
// Echoes the id and the arguments, so a test can see both in the answer. The text comes from
// CopyText because whoever receives it calls free.
char* OnCallback(const char* id, const char* args) { return pexla::CopyText(std::string(id) + ":" + args); }

// A receiver id as scripts pass it (zero-ended UTF-8 bytes).
uint8_t* Id(const std::string& id) { return reinterpret_cast<uint8_t*>(const_cast<char*>(id.c_str())); }
// Neither overload copies, so the text has to outlive the call it is passed to.
uint8_t* Id(const char* id) { return reinterpret_cast<uint8_t*>(const_cast<char*>(id)); }

// Turns a null result into "<null>", so that a refused call can be compared like any other text;
// free accepts null.
std::string Take(char* p)
{
    std::string s = p ? p : "<null>";
    std::free(p);
    return s;
}

class PexlaNative : public ::testing::Test
{
protected:
    // Installing the handlers here also makes the test's own thread the main thread, which the
    // callback test depends on. The id counter is not reset, so tests compare with ids they were
    // given, not with fixed ones.
    void SetUp() override
    {
        pexla::ResetForTests();
        pexla::SetCallbacksForTests(nullptr, OnCallback, OnRemove, OnException, OnObjectRemove);
        gExceptions.clear();
        gRemoved.clear();
        gObjectsRemoved.clear();
    }
};

TEST_F(PexlaNative, IdsAreNeverReusedAndDisposeReleasesManagedCodesReference)
{
    std::string a = Take(PX_NSObject_alloc_init("NSObject"));
    // The only reference is managed code's, so the count falls from 1 to 0 and the object is
    // removed and reported.
    PX_disposeObject(a.c_str());
    std::string b = Take(PX_NSObject_alloc_init("NSObject"));
    EXPECT_NE(a, b);
    EXPECT_EQ(pexla::Find(a), nullptr);
    EXPECT_EQ(gObjectsRemoved, std::vector<std::string>{a});
    // The one object left is b.
    EXPECT_EQ(pexla::LiveObjectCount(), 1u);
}

TEST_F(PexlaNative, RepeatedAndUnknownDisposesAreLoggedAndChangeNothing)
{
    std::string a = Take(PX_NSObject_alloc_init("NSObject"));
    pexla::Retain(*pexla::Find(a)); // another native owner
    // The count is 2 here, one from managed code and one from Retain. The first dispose takes it
    // to 1; the second finds the managed reference already returned and changes nothing.
    PX_disposeObject(a.c_str());
    PX_disposeObject(a.c_str());
    PX_disposeObject("px999:none");
    ASSERT_NE(pexla::Find(a), nullptr);
    EXPECT_EQ(pexla::Find(a)->retainCount, 1);
    // Both calls are counted, including the one without effect.
    EXPECT_EQ(pexla::DisposeCount(a), 2);
    EXPECT_TRUE(gExceptions.empty());
}

TEST_F(PexlaNative, DeallocReleasesOwnedObjectsAndRemovesEachCallbackHolderOnce)
{
    std::string owner = Take(PX_NSObject_alloc_init("NSObject"));
    std::string layer = Take(PX_NSObject_alloc_init("CALayer"));
    // Storing the layer as a property makes the owner hold it, so its count is 2 until managed
    // code's reference goes on the dispose below.
    PX_NSObject_setValue_forKey_(Id(owner), ("{\"type\":\"CALayer\",\"value\":\"" + layer + "\"}").c_str(), "layer");
    PX_test_holdCallback(owner.c_str(), "cb-1");
    PX_test_holdCallback(owner.c_str(), "cb-2");
    PX_disposeObject(layer.c_str());
    ASSERT_NE(pexla::Find(layer), nullptr) << "the owner still holds the layer";
    PX_disposeObject(owner.c_str());
    EXPECT_EQ(pexla::Find(layer), nullptr);
    // The callbacks are reported in the order in which they were held, each once.
    EXPECT_EQ(gRemoved, (std::vector<std::string>{"cb-1", "cb-2"}));
    EXPECT_EQ(pexla::LiveObjectCount(), 0u);
}

TEST_F(PexlaNative, ReceiversAreCheckedBeforeAnythingRuns)
{
    // A CGImage is a live object but no kind of NSObject, so it passes the lookup and fails the
    // class check in Receiver.
    std::string image = Take(PX_test_newObject("CGImage", ""));
    struct Case
    {
        const char* id;
        // The first case expects two spaces, because the empty id is printed between them.
        std::string expected;
    } cases[] = {
        {"", "Cached object  is invalid"},
        {"px77:gone", "Cached object px77:gone is invalid"},
        {image.c_str(), "-[CGImage respondsToSelector:]: unrecognized selector sent to instance " + image},
    };
    for (const Case& c : cases)
    {
        // Emptied for each case, so that a size of 1 below means exactly one exception per call.
        gExceptions.clear();
        EXPECT_EQ(PX_NSObject_respondsToSelector(Id(c.id), "init"), 0);
        ASSERT_EQ(gExceptions.size(), 1u) << c.id;
        EXPECT_EQ(gExceptions[0], c.expected);
    }
}

TEST_F(PexlaNative, ClassHierarchiesAreNearestFirst)
{
    EXPECT_EQ(Take(PX_getClassHierarchy("CAGradientLayer")),
              "{\"type\":\"Array\",\"value\":[{\"type\":\"string\",\"value\":\"CAGradientLayer\"},"
              "{\"type\":\"string\",\"value\":\"CALayer\"},{\"type\":\"string\",\"value\":\"NSObject\"}]}");
    // An unknown class is answered with an empty array, while the attempts to allocate below give
    // a null pointer.
    EXPECT_EQ(Take(PX_getClassHierarchy("NoSuchClass")), "{\"type\":\"Array\",\"value\":[]}");
    EXPECT_EQ(Take(PX_NSObject_alloc_init("NoSuchClass")), "<null>");
    EXPECT_EQ(Take(PX_NSObject_alloc_init("CGImage")), "<null>") << "CoreFoundation types are not allocated";
}

TEST_F(PexlaNative, ScriptedFailuresReportOnceAndTheCallIsLogged)
{
    // Applies to the next call of this entry alone: the first call reports it and the second
    // succeeds.
    pexla::FailNext("PX_newObject", "scripted");
    EXPECT_EQ(Take(PX_newObject("NSObject")), "<null>");
    EXPECT_EQ(gExceptions, std::vector<std::string>{"scripted"});
    EXPECT_NE(Take(PX_newObject("NSObject")), "<null>");
    // The log holds two lines since Enter writes its line before it looks for a scripted failure.
    EXPECT_NE(pexla::CallLog().find("PX_newObject(NSObject)\nPX_newObject(NSObject)\n"), std::string::npos);
}

TEST_F(PexlaNative, TypedFormsAreBoundedAndChecked)
{
    // The accepted forms include one with its value ahead of its type, so key order does not
    // matter. The refused ones are a Point without y, a bool given as 1, an array item that is no
    // typed form, a dictionary entry without a value, a bare array, a cut-off text, a number
    // beyond the range of double, and ten thousand nested brackets.
    struct Case
    {
        std::string text;
        bool ok;
    } cases[] = {
        {"{\"type\":\"int\",\"value\":1}", true},
        {"{\"value\":{\"x\":1,\"y\":2},\"type\":\"Point\"}", true},
        {"{\"type\":\"Point\",\"value\":{\"x\":1}}", false},
        {"{\"type\":\"bool\",\"value\":1}", false},
        {"{\"type\":\"Array\",\"value\":[{\"type\":\"string\",\"value\":\"a\"}]}", true},
        {"{\"type\":\"Array\",\"value\":[1]}", false},
        {"{\"type\":\"Dictionary\",\"value\":[{\"key\":{\"type\":\"null\",\"value\":\"\"}}]}", false},
        {"[1,2]", false},
        {"{\"type\":\"int\"", false},
        {"{\"type\":\"double\",\"value\":1e999}", false},
        {std::string(10000, '[') + std::string(10000, ']'), false},
    };
    for (const Case& c : cases)
    {
        // Only TypedFormError counts as a refusal; another kind of exception would leave the loop
        // and fail the test.
        bool ok = true;
        try
        {
            pexla::ReadTypedForm(c.text);
        }
        catch (const pexla::TypedFormError&)
        {
            ok = false;
        }
        EXPECT_EQ(ok, c.ok) << c.text.substr(0, 80);
    }
    // Each level is a well-formed array, so nothing but the depth of 100 can cause the refusal.
    // The bracket case above would be refused for its form in any event.
    std::string deep;
    for (int i = 0; i < 100; ++i)
        deep += "{\"type\":\"Array\",\"value\":[";
    deep += "{\"type\":\"null\",\"value\":\"\"}";
    for (int i = 0; i < 100; ++i)
        deep += "]}";
    EXPECT_THROW(pexla::ReadTypedForm(deep), pexla::TypedFormError);
}

TEST_F(PexlaNative, CallbacksOnOtherThreadsWaitForTheMainThread)
{
    std::string answer;
    std::thread t([&] { answer = Take(pexla::InvokeCallback("cb", {{"a", 1}})); });
    // Joined before answer is read, so the two threads do not touch it at once.
    t.join();
    // Off the main thread InvokeCallback queues the call and returns null, which Take shows as
    // "<null>".
    EXPECT_EQ(answer, "<null>");
    pexla::DrainMainThreadQueue(); // runs the queued call, whose answer nobody waits for
    // The same call on the main thread is answered directly by OnCallback.
    EXPECT_EQ(Take(pexla::InvokeCallback("cb", {{"a", 1}})), "cb:{\"a\":1}");
}
} // namespace

// The overlay draws the parts of its bounds outside its content as flat bands: with the
// content they must cover the bounds exactly once.
TEST(OverlayBands, BandsAndContentCoverTheBoundsOnce)
{
    using pexla::uikit::PixelRect;
    // Starts away from the origin and spans x 2 to 14 and y 1 to 10, inside the 16 by 12 grid
    // walked below, so a band that spills over on any side is noticed.
    const PixelRect bounds{2, 1, 12, 9};
    const struct
    {
        const char* what;
        PixelRect content;
        // One band for each side on which the content leaves a gap: four around content in the
        // middle, two when it sits in a corner or spans the full width or height, none when it
        // fills the bounds. Empty content leaves a single band over everything.
        size_t bands;
    } cases[] = {
        {"no content", {}, 1},
        {"all of it", bounds, 0},
        {"in the middle", {5, 4, 3, 2}, 4},
        {"at the top left corner", {2, 1, 4, 3}, 2},
        {"at the bottom right corner", {9, 7, 5, 3}, 2},
        {"a full-width strip", {2, 5, 12, 2}, 2},
        {"a full-height column", {6, 1, 3, 9}, 2},
    };
    for (const auto& c : cases)
    {
        const std::vector<PixelRect> bands = pexla::uikit::BandsAround(bounds, c.content);
        EXPECT_EQ(bands.size(), c.bands) << c.what;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x)
            {
                auto in = [&](const PixelRect& r) { return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height; };
                int covered = in(c.content) ? 1 : 0;
                for (const PixelRect& b : bands)
                    covered += in(b) ? 1 : 0;
                // Equality catches both faults: a gap inside the bounds gives 0, and an overlap,
                // or a band reaching into the content, gives 2.
                ASSERT_EQ(covered, in(bounds) ? 1 : 0) << c.what << " at " << x << ", " << y;
            }
    }
}

// Under a shown alert the image covers the frame; outside its content (the alert's box here)
// every pixel is the flat dim it reports, which the frame draws without the image.
TEST_F(PexlaNative, OutsideItsContentAnAlertsOverlayIsItsFlatDim)
{
    const std::string alert = Take(PX_UIAlertView_alloc_initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles_(
        "UIAlertView", "Out of moves", "Five more moves?", nullptr, "Not now", "Buy"));
    PX_UIAlertView_show(Id(alert));
    const int width = 320, height = 480;
    const pexla::uikit::OverlayImage* o = pexla::uikit::UpdateOverlay(width, height, 0.0);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->bounds.width, width);
    EXPECT_EQ(o->bounds.height, height);
    // With a dim of 0 the comparison below would expect clear pixels, and an image that was not
    // drawn would pass.
    ASSERT_GT(o->dim, 0);
    const pexla::uikit::PixelRect& c = o->content;
    ASSERT_FALSE(c.Empty());
    EXPECT_LT(c.width * c.height, width * height / 2) << "the alert's box, not the frame";
    int dimmed = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            if (x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + c.height)
                continue;
            uint32_t p;
            // The stride is in bytes and a pixel takes 4 of them. memcpy reads the pixel without
            // asking for an aligned address.
            std::memcpy(&p, o->pixels + size_t(y) * size_t(o->stride) + size_t(x) * 4, 4);
            // The dim sits in the top byte and the other three are zero: a dim of 0x66 is the
            // pixel 0x66000000.
            ASSERT_EQ(p, uint32_t(o->dim) << 24) << "at " << x << ", " << y;
            ++dimmed;
        }
    // Makes sure the loop compared something, since pixels within the content are skipped.
    EXPECT_GT(dimmed, 0);
    // The fixture's reset clears the runtime's tables but does not close alerts, so the test
    // closes its own.
    PX_test_cancelAlert();
}

namespace
{
// Checks pieces against the image they split: inside `bounds`, each pixel in at most one
// piece, a flat piece's pixels all its colour, pixels in none clear; inside `content`, the
// pieces' edges on the grid of `cell` or on the content's edges. Answers the sampled area.
long CheckPieces(const std::vector<pexla::uikit::OverlayPiece>& pieces, const std::vector<uint32_t>& image, int width,
                 const pexla::uikit::PixelRect& bounds, const pexla::uikit::PixelRect& content, int cell, const char* what)
{
    // Counts the pieces over each pixel; the last loop uses it to find overlaps and pixels left
    // out.
    std::vector<int> covered(image.size(), 0);
    long sampled = 0;
    auto inside = [](const pexla::uikit::PixelRect& r, int x, int y) { return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height; };
    for (const pexla::uikit::OverlayPiece& p : pieces)
    {
        const pexla::uikit::PixelRect& r = p.rect;
        EXPECT_FALSE(r.Empty()) << what;
        // Judged by the top left corner. Pieces outside the content, such as the dim's bands, need
        // not keep to the grid.
        const bool inContent = inside(content, r.x, r.y);
        if (inContent)
            for (int edge : {r.x, r.x + r.width})
                EXPECT_TRUE(edge % cell == 0 || edge == content.x || edge == content.x + content.width) << what << ": edge at x " << edge;
        if (inContent)
            for (int edge : {r.y, r.y + r.height})
                EXPECT_TRUE(edge % cell == 0 || edge == content.y || edge == content.y + content.height) << what << ": edge at y " << edge;
        // Adds up whole rectangles, so the result is the area drawn from the image and not the
        // number of odd pixels.
        if (p.sampled)
            sampled += long(r.width) * r.height;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
            {
                EXPECT_TRUE(inside(bounds, x, y)) << what << " at " << x << ", " << y;
                ++covered[size_t(y) * size_t(width) + size_t(x)];
                if (!p.sampled)
                    EXPECT_EQ(image[size_t(y) * size_t(width) + size_t(x)], p.colour) << what << " at " << x << ", " << y;
            }
    }
    for (int y = bounds.y; y < bounds.y + bounds.height; ++y)
        for (int x = bounds.x; x < bounds.x + bounds.width; ++x)
        {
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            EXPECT_LE(covered[i], 1) << what << " at " << x << ", " << y;
            // Leaving a pixel out is allowed only where the image holds 0, so drawing the pieces
            // loses nothing.
            if (covered[i] == 0)
                EXPECT_EQ(image[i], 0u) << what << ": a pixel left out is clear, at " << x << ", " << y;
        }
    return sampled;
}
} // namespace

// The frame draws the overlay as flat pieces in their colours and samples the image only
// where a cell's pixels differ: every pixel is drawn once as the image holds it, clear ones
// not at all, and alike neighbours join into few pieces.
TEST(OverlayPieces, FlatWhereTheImageIsFlatSampledOnlyWhereItDiffers)
{
    using pexla::uikit::PixelRect;
    const int width = 40, height = 30, cell = 8;
    // The top byte of dim equals the 0x66 the cases pass as their dim, so bands in that colour
    // match the image. The three values differ, which keeps a cell with a mark from being flat.
    const uint32_t dim = 0x66000000u, box = 0xf5eeeeeeu, mark = 0xff102030u;
    struct Case
    {
        const char* what;
        PixelRect bounds, content;
        uint8_t dim;
        std::vector<PixelRect> boxes; // filled with `box`
        std::vector<std::pair<int, int>> marks; // single pixels of `mark`
        size_t pieces;
        long sampled;
    };
    // The content spans x 5 to 32 and y 3 to 24, with four dim bands around it. A mark at 16, 8
    // makes its whole 8 by 8 cell sampled, 64 pixels, and splits the box into four flat pieces: 4
    // + 4 + 1 = 9. The mark at 6, 20 lies in a cell that the content's left edge cuts to x 5 to 8,
    // so it adds 3 * 8. Without a dim there are no bands, and the clear strip between the views
    // gives no piece.
    const Case cases[] = {
        {"a flat box under a dim", {0, 0, width, height}, {5, 3, 27, 21}, 0x66, {{5, 3, 27, 21}}, {}, 5, 0},
        {"one odd pixel at a cell's corner", {0, 0, width, height}, {5, 3, 27, 21}, 0x66, {{5, 3, 27, 21}}, {{16, 8}}, 9, 64},
        {"odd pixels in two cells of a row", {0, 0, width, height}, {5, 3, 27, 21}, 0x66, {{5, 3, 27, 21}}, {{9, 12}, {6, 20}}, 10, 64 + 3 * 8},
        {"views alone, clear between them", {3, 2, 30, 20}, {3, 2, 30, 20}, 0, {{3, 2, 13, 20}, {24, 2, 9, 20}}, {{26, 10}}, 5, 8 * 8},
        {"nothing but the dim", {0, 0, width, height}, {}, 0x66, {}, {}, 1, 0},
    };
    for (const Case& c : cases)
    {
        std::vector<uint32_t> image(size_t(width) * height, 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                uint32_t& p = image[size_t(y) * width + size_t(x)];
                for (const PixelRect& b : c.boxes)
                    if (x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height)
                        p = box;
                // The dim fills just the pixels that no box has taken.
                if (p == 0 && c.dim)
                    p = dim;
            }
        // Written last, so that marks lie over the boxes.
        for (const auto& m : c.marks)
            image[size_t(m.second) * width + size_t(m.first)] = mark;
        const std::vector<pexla::uikit::OverlayPiece> pieces = pexla::uikit::SplitOverlay(
            reinterpret_cast<const uint8_t*>(image.data()), width * 4, c.bounds, c.content, c.dim, cell);
        // The area and the count are checked together: the area shows that no flat cell is
        // sampled, the count that alike neighbours were joined.
        EXPECT_EQ(CheckPieces(pieces, image, width, c.bounds, c.content, cell, c.what), c.sampled) << c.what;
        EXPECT_EQ(pieces.size(), c.pieces) << c.what;
    }
}

// Under a real alert on a double-density screen most of the alert's box is flat too: only its
// text and edges sample.
TEST_F(PexlaNative, AnAlertsOverlaySamplesLittleOfItsBox)
{
    const std::string alert = Take(PX_UIAlertView_alloc_initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles_(
        "UIAlertView", "Out of moves", "Five more moves?", nullptr, "Not now", "Buy"));
    PX_UIAlertView_show(Id(alert));
    const int width = 640, height = 960;
    const pexla::uikit::OverlayImage* o = pexla::uikit::UpdateOverlay(width, height, 0.0);
    ASSERT_NE(o, nullptr);
    std::vector<uint32_t> image(size_t(width) * height);
    // Copied row by row because the overlay's rows may be longer than the visible width, while
    // CheckPieces expects them packed.
    for (int y = 0; y < height; ++y)
        std::memcpy(&image[size_t(y) * width], o->pixels + size_t(y) * size_t(o->stride), size_t(width) * 4);
    // Expects the edges of pieces within the content to lie on a grid of 16 pixels or on the
    // content's own edges.
    const long sampled = CheckPieces(o->pieces, image, width, o->bounds, o->content, 16, "the alert");
    EXPECT_GT(sampled, 0) << "its text";
    // Less than half of the content's area may come from the image; the check before it makes sure
    // that some does.
    EXPECT_LT(sampled, long(o->content.width) * o->content.height / 2);
    PX_test_cancelAlert();
}
