/*
 * Exercises the input manager by feeding it key, mouse and joystick state, as a platform layer
 * would, and checking what scripts would read back. Most tests follow the frame order: set state,
 * call ProcessInput to update the axes, read values, then call InputEndFrame to drop what lasts a
 * single frame. The default axes built by the constructor serve as the fixture, so changing a
 * default's gravity, sensitivity or dead zone also changes the numbers expected in the later
 * tests. The last tests cover serialization through an in-memory stream and the global manager
 * slot.
 */
#include "Runtime/Input/InputManager.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Serialize/MemoryCacher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// One frame as the player loop runs it: the platform has written its state, then axes update;
// values are read; then the frame ends.
float Frame(InputManager& input, const char* axis, float dt)
{
    input.ProcessInput(dt);
    const float value = input.GetAxis(axis);
    input.InputEndFrame();
    return value;
}

// A misspelled name yields 0, which SetKeyState ignores, so a typo here shows up as a failed
// expectation and not as a lookup error.
int Key(const char* name)
{
    return GetKeyCodeByName(name);
}
} // namespace

TEST(InputManager, DefaultAxesMatchTheProjectDefaults)
{
    InputManager input;
    const auto& axes = input.GetAxes();
    // Fatal on purpose: the loop below indexes 15 elements and must not run on a shorter list.
    ASSERT_EQ(axes.size(), 15u);
    struct Expected
    {
        const char* name;
        int type, positive, negative, altPositive, altNegative, axis;
        float gravity, dead, sensitivity;
        bool snap, invert;
    };
    // Names repeat because keys and joysticks feed the same logical axis through separate entries.
    // Types are 0 for keys and buttons, 1 for mouse movement and 2 for joystick axes. Button
    // fields hold key codes: the first row is right (275) and left (276), with d (100) and a (97)
    // as alternatives.
    const Expected expected[] = {
        {"Horizontal", 0, 275, 276, 100, 97, 0, 3, 0.001f, 3, true, false},
        {"Vertical", 0, 273, 274, 119, 115, 0, 3, 0.001f, 3, true, false},
        {"Fire1", 0, 306, 0, 323, 0, 0, 1000, 0.001f, 1000, false, false},
        {"Fire2", 0, 308, 0, 324, 0, 0, 1000, 0.001f, 1000, false, false},
        {"Fire3", 0, 310, 0, 325, 0, 0, 1000, 0.001f, 1000, false, false},
        {"Jump", 0, 32, 0, 0, 0, 0, 1000, 0.001f, 1000, false, false},
        {"Mouse X", 1, 0, 0, 0, 0, 0, 0, 0, 0.1f, false, false},
        {"Mouse Y", 1, 0, 0, 0, 0, 1, 0, 0, 0.1f, false, false},
        {"Mouse ScrollWheel", 1, 0, 0, 0, 0, 2, 0, 0, 0.1f, false, false},
        {"Horizontal", 2, 0, 0, 0, 0, 0, 0, 0.19f, 1, false, false},
        {"Vertical", 2, 0, 0, 0, 0, 1, 0, 0.19f, 1, false, true},
        {"Fire1", 0, 330, 0, 0, 0, 0, 1000, 0.001f, 1000, false, false},
        {"Fire2", 0, 331, 0, 0, 0, 0, 1000, 0.001f, 1000, false, false},
        {"Fire3", 0, 332, 0, 0, 0, 0, 1000, 0.001f, 1000, false, false},
        {"Jump", 0, 333, 0, 0, 0, 0, 1000, 0.001f, 1000, false, false},
    };
    for (size_t i = 0; i < 15; ++i)
    {
        SCOPED_TRACE(i);
        const InputAxis& a = axes[i];
        const Expected& e = expected[i];
        EXPECT_EQ(a.m_Name, e.name);
        EXPECT_EQ(a.type, e.type);
        EXPECT_EQ(a.positiveButton, e.positive);
        EXPECT_EQ(a.negativeButton, e.negative);
        EXPECT_EQ(a.altPositiveButton, e.altPositive);
        EXPECT_EQ(a.altNegativeButton, e.altNegative);
        EXPECT_EQ(a.axis, e.axis);
        // Row 0 is the combination of the joysticks, so the default joystick axes respond to
        // whichever one is moved.
        EXPECT_EQ(a.joyNum, 0);
        EXPECT_EQ(a.gravity, e.gravity);
        EXPECT_EQ(a.dead, e.dead);
        EXPECT_EQ(a.sensitivity, e.sensitivity);
        EXPECT_EQ(a.snap, e.snap);
        EXPECT_EQ(a.invert, e.invert);
    }
}

TEST(InputManager, KeyAxisRampsWithSensitivitySnapsAndFallsWithGravity)
{
    // Each step: keys held during that frame, dt, expected "Horizontal".
    struct Step
    {
        bool right, left;
        float dt;
        float expected;
    };
    const std::vector<Step> steps = {
        {true, false, 0.1f, 0.3f}, {true, false, 0.1f, 0.6f}, {true, false, 0.1f, 0.9f},
        {true, false, 0.1f, 1.0f},                                      // limited to 1
        {false, false, 0.1f, 0.7f}, {false, false, 0.1f, 0.4f}, {false, false, 0.1f, 0.1f},
        {false, false, 0.1f, 0.0f},                                     // stops at 0
        {true, false, 0.1f, 0.3f}, {true, false, 0.1f, 0.6f},
        {true, true, 0.1f, 0.6f},                                       // both held: unchanged
        {false, true, 0.1f, 0.0f},                                      // snap to 0
        {false, true, 0.1f, -0.3f}, {false, true, 0.1f, -0.6f},
        {false, true, 0.0f, -0.6f},                                     // time stands still
        {false, false, 0.0f, -0.6f},
        {false, false, 0.1f, -0.3f},
    };
    // One manager runs through the whole list, so each expected value depends on the steps before
    // it.
    InputManager input;
    for (size_t i = 0; i < steps.size(); ++i)
    {
        input.SetKeyState(Key("right"), steps[i].right);
        input.SetKeyState(Key("left"), steps[i].left);
        // The tolerance absorbs the rounding that builds up from adding 0.3 repeatedly.
        EXPECT_NEAR(Frame(input, "Horizontal", steps[i].dt), steps[i].expected, 1e-5) << "step " << i;
    }
}

// Sensitivity and gravity are both 1000, so even a 0.001 s frame moves the value by a full 1.
TEST(InputManager, ButtonAxisReachesOneAtOnceAndDropsAtOnce)
{
    InputManager input;
    input.SetKeyState(Key("mouse 0"), true);
    EXPECT_EQ(Frame(input, "Fire1", 0.001f), 1.0f);
    EXPECT_EQ(Frame(input, "Fire1", 0.001f), 1.0f);
    input.SetKeyState(Key("mouse 0"), false);
    EXPECT_EQ(Frame(input, "Fire1", 0.001f), 0.0f);
}

// Outside the dead zone the rest of the range is rescaled to start at 0: 0.595 gives (0.595 -
// 0.19) / (1 - 0.19) = 0.5. A position of exactly 0.19 still reads as 0, and 1.3 is limited to 1.
// The joysticks are set on row 1, yet the default axes see them through row 0.
TEST(InputManager, JoystickAxesApplyDeadZoneClampAndInversion)
{
    struct Case
    {
        float position;
        float horizontal; // "Vertical" reports the negation on axis 1
    };
    const Case cases[] = {
        {0.1f, 0.0f}, {0.19f, 0.0f}, {-0.19f, 0.0f}, {0.595f, 0.5f}, {-0.595f, -0.5f},
        {1.3f, 1.0f}, {-2.0f, -1.0f}, {1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.position);
        InputManager input;
        input.SetJoystickPosition(1, 0, c.position);
        input.SetJoystickPosition(1, 1, c.position);
        // Two frames, so that a stale inversion of the stored value would show.
        for (int frame = 0; frame < 2; ++frame)
        {
            input.ProcessInput(0.02f);
            EXPECT_NEAR(input.GetAxis("Horizontal"), c.horizontal, 1e-5);
            EXPECT_NEAR(input.GetAxis("Vertical"), -c.horizontal, 1e-5);
        }
    }
}

TEST(InputManager, JoystickRowZeroTakesTheLargestMagnitude)
{
    struct Case
    {
        std::vector<std::pair<int, float>> joysticks; // joystick row, position on axis 0
        float combined;
    };
    // The third case sets joystick 4 before joystick 2, which shows that the tie is settled by row
    // number and not by the order of calls. The empty case must give 0 although row 0 was preset
    // to 0.9.
    const Case cases[] = {
        {{{3, 0.4f}, {5, -0.7f}}, -0.7f},
        {{{2, 0.5f}, {4, -0.5f}}, 0.5f}, // a tie keeps the lowest joystick
        {{{4, -0.5f}, {2, 0.5f}}, 0.5f},
        {{{11, 0.25f}}, 0.25f},
        {{}, 0.0f},
    };
    for (const Case& c : cases)
    {
        InputManager input;
        input.SetJoystickPosition(0, 0, 0.9f); // row 0 is rebuilt, never kept
        for (auto [row, position] : c.joysticks)
            input.SetJoystickPosition(row, 0, position);
        input.ProcessInput(0.02f);
        EXPECT_EQ(input.GetJoystickPosition(0, 0), c.combined);
    }
}

TEST(InputManager, OutOfRangeJoysticksAndKeysAreIgnored)
{
    InputManager input;
    // Row 12 and axis 20 lie just past the end; row 11 is accepted in the test above.
    input.SetJoystickPosition(12, 0, 1.0f);
    input.SetJoystickPosition(1, 20, 1.0f);
    input.SetJoystickPosition(-1, 0, 1.0f);
    EXPECT_EQ(input.GetJoystickPosition(12, 0), 0.0f);
    EXPECT_EQ(input.GetJoystickPosition(1, 20), 0.0f);
    EXPECT_EQ(input.GetJoystickPosition(-1, -1), 0.0f);

    // 0 means no key and 570 is kKeyCodeCount, the first code past the end.
    for (int code : {0, -1, 570, 100000})
    {
        input.SetKeyState(code, true);
        EXPECT_FALSE(input.GetKey(code));
        EXPECT_FALSE(input.GetKeyDown(code));
    }
    // Ignored codes must not count as a key press either.
    EXPECT_FALSE(input.GetAnyKeyDown());
}

TEST(InputManager, MouseAxesFollowTheFrameDelta)
{
    InputManager input;
    // Each delta is multiplied by the sensitivity of 0.1: 12 gives 1.2 and -5 gives -0.5.
    input.SetMouseDelta(12.0f, -5.0f, 0.0f);
    input.ProcessInput(0.0f); // not time-scaled
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 1.2f);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), -0.5f);
    EXPECT_EQ(input.GetAxis("Mouse ScrollWheel"), 0.0f);
    // Ending the frame clears the delta, so without new movement the next update reads 0.
    input.InputEndFrame();
    input.ProcessInput(0.02f);
    EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
}

TEST(InputManager, AxisOfOneNameReportsTheValueFurthestFromZero)
{
    InputManager input;
    input.SetKeyState(Key("right"), true);
    // Undoes the dead-zone rescaling: -0.9 * 0.81 - 0.19 = -0.919, which the axis maps back to
    // -0.9.
    input.SetJoystickPosition(1, 0, -0.9f * (1.0f - 0.19f) - 0.19f); // reads as -0.9
    input.ProcessInput(0.8f / 3.0f);                                  // keys give 0.8
    // The joystick wins because 0.9 is larger than 0.8 in magnitude, and its sign is kept.
    EXPECT_NEAR(input.GetAxis("Horizontal"), -0.9f, 1e-5);
    // Axis names are case-sensitive, and an unknown name reads as 0 instead of failing.
    EXPECT_EQ(input.GetAxis("horizontal"), 0.0f);
    EXPECT_EQ(input.GetAxis("No Such Axis"), 0.0f);
}

TEST(InputManager, KeyDownAndUpLastOneFrame)
{
    InputManager input;
    const int space = Key("space");
    input.SetKeyState(space, true);
    // Key state shows at once, without ProcessInput; that call is needed only for axes.
    EXPECT_TRUE(input.GetKeyDown(space));
    EXPECT_TRUE(input.GetKey(space));
    EXPECT_TRUE(input.GetAnyKeyDown());
    input.InputEndFrame();
    EXPECT_FALSE(input.GetKeyDown(space));
    EXPECT_FALSE(input.GetAnyKeyDown());
    EXPECT_TRUE(input.GetKey(space));
    input.SetKeyState(space, true); // still held: no new down
    EXPECT_FALSE(input.GetKeyDown(space));

    input.SetKeyState(space, false);
    EXPECT_TRUE(input.GetKeyUp(space));
    EXPECT_FALSE(input.GetKey(space));
    input.InputEndFrame();
    EXPECT_FALSE(input.GetKeyUp(space));

    // Pressed and released between two frames: still reported as held for that frame.
    input.SetMousePosition(3, 4);
    input.SetKeyState(Key("mouse 0"), true);
    input.SetKeyState(Key("mouse 0"), false);
    // The release must not cancel the press before a script has seen it, so the button counts as
    // held, pressed and released together until the frame ends.
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_TRUE(input.GetAnyKeyDown());
    input.InputEndFrame();
    EXPECT_FALSE(input.GetMouseButton(0));
}

TEST(InputManager, ResetInputAxesZeroesAxesKeysAndJoysticksButKeepsMouseAndFlags)
{
    InputManager input;
    input.SetKeyState(Key("right"), true);
    input.SetJoystickPosition(2, 3, 0.5f);
    input.SetMousePosition(10, 20);
    input.SetMouseDelta(1, 2, 3);
    input.SetShouldQuit(true);
    input.ProcessInput(0.1f);
    // Makes sure there is a non-zero value to clear; otherwise the check for 0 after the reset
    // would prove nothing.
    ASSERT_NE(input.GetAxis("Horizontal"), 0.0f);

    input.ResetInputAxes();
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
    EXPECT_FALSE(input.GetKey(Key("right")));
    EXPECT_FALSE(input.GetKeyDown(Key("right")));
    EXPECT_EQ(input.GetJoystickPosition(2, 3), 0.0f);
    EXPECT_EQ(input.GetMouseDelta()[0], 0.0f);
    EXPECT_EQ(input.GetMousePositionX(), 10.0f);
    EXPECT_TRUE(input.GetShouldQuit());
}

TEST(InputManager, ResetRestoresTheDefaultAxes)
{
    InputManager input;
    input.GetAxes().clear();
    InputAxis custom("Custom");
    custom.MakeKeyAxis(GetKeyCodeByName("Space"), 0, 0, 0); // stored names are exact: no key
    input.GetAxes().push_back(custom);
    EXPECT_EQ(input.GetAxes()[0].positiveButton, 0);
    input.Reset();
    // Reset replaces the list instead of adding to it: 15 entries, with the custom axis gone.
    EXPECT_EQ(input.GetAxes().size(), 15u);
    EXPECT_EQ(input.GetAxes()[0].m_Name, "Horizontal");
}

namespace
{
// Returns the bytes only after CompleteWriting, so that the array holds the finished stream.
ByteArray WriteInput(InputManager& input)
{
    ByteArray bytes;
    MemoryCacheWriter cacher(bytes);
    BinaryWriteTransfer transfer;
    transfer.Initialize(0).InitWrite(cacher);
    input.WriteTransfer(transfer);
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}

// Loads the stream into an existing manager; the reader is attached to the whole array, from 0 to
// its size.
void ReadInput(InputManager& input, const ByteArray& bytes)
{
    MemoryCacheReader cacher(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().Attach(&cacher, 0, bytes.size());
    input.ReadTransfer(transfer);
    transfer.GetCachedReader().Finish();
}
} // namespace

// A damaged file may hold any byte where a truth value is stored: any non-zero byte reads as
// true (loading it into a bool as it stands would be undefined), and is written back as 1.
TEST(InputManager, AStoredTruthByteOtherThanOneReadsAsTrueAndIsWrittenBackAsOne)
{
    InputManager input;
    // The first axis snaps: the stream with snapping cleared differs in exactly that byte.
    const ByteArray snapping = WriteInput(input);
    input.GetAxes()[0].snap = false;
    const ByteArray plain = WriteInput(input);
    ASSERT_EQ(snapping.size(), plain.size());
    // The stream's size stands for "not found yet", which lets the loop detect a second difference
    // and the check after it detect none.
    size_t at = snapping.size();
    for (size_t i = 0; i < snapping.size(); ++i)
        if (snapping[i] != plain[i])
        {
            ASSERT_EQ(at, snapping.size()) << "more than one byte differs";
            at = i;
        }
    ASSERT_LT(at, snapping.size());
    ByteArray damaged = plain;
    // Any value other than 0 and 1 would serve here.
    damaged[at] = 160;

    InputManager read;
    ReadInput(read, damaged);
    EXPECT_TRUE(read.GetAxes()[0].snap);
    const ByteArray rewritten = WriteInput(read);
    // Comparing whole streams shows that the byte became 1 and that nothing else changed on the
    // way through.
    EXPECT_TRUE(std::equal(rewritten.begin(), rewritten.end(), snapping.begin(), snapping.end()));
}

TEST(InputManager, GetInputManagerAnswersWhatGlobalSlotOneHolds)
{
    EXPECT_EQ(GetInputManager(), nullptr);
    InputManager input;
    SetGlobalManager(kInputManager, &input);
    EXPECT_EQ(GetInputManager(), &input);
    // The slot outlives this test while the manager is a local, so it has to be emptied before the
    // manager is destroyed.
    SetGlobalManager(kInputManager, nullptr);
    EXPECT_EQ(GetInputManager(), nullptr);
}
