// A scripted input timeline: a small text file of timed touches and keys that drives the real
// input path, so that tests and demos play input without a person at the screen.
//
// One event a line; blank lines and lines starting with '#' are skipped:
//   <frame> down <finger> <x> <y>     a finger touches at (x, y) window points, origin top left
//   <frame> move <finger> <x> <y>
//   <frame> up <finger> <x> <y>
//   <frame> cancel <finger>
//   <frame> key <key code> down|up
//   <frame> screenshot <file>         that frame, as presented, saved as PNG (the rest of the
//                                     line names the file; relative to the current folder)
//   <frame> wait-level <name>         the timeline holds here until the scene of that name
//                                     (compared without case) has loaded, replacing the
//                                     scene or added to it
// Frames count the player's frames from 1: the events of frame N reach the input, in file order,
// just before the input update of the N-th frame the player draws, and a screenshot of frame N
// saves that frame (the start-up frames read no input: events given to them come with the
// first input update). Frames held by a wait do not count: an event two frames after a wait
// comes two frames after the scene loaded.
#pragma once

#include "Classes/Quarn/InputState.h"
#include "Classes/Quarn/TouchEventSource.h"

#include <functional>
#include <string>
#include <vector>

namespace Quarn
{
// What the timeline's screenshot and wait lines ask of the player.
struct TimelineHost
{
    // The loaded scene's name, then the names of the scenes added to it since (a loading
    // scene brings the next scene in additively): a wait ends when any of them matches.
    std::function<std::vector<std::string>()> loadedLevelNames;
    std::function<void(const std::string& path)> saveFrame;
    // Gives the window (or the headless surface) a new size in pixels, as a user's resize does.
    std::function<void(int width, int height)> resize;
};

struct TimelineEvent
{
    enum Kind
    {
        kDown,
        kMove,
        kUp,
        kCancel,
        kKey,
        kScreenshot,
        kWaitLevel,
        kResize,
    };
    int frame = 1;
    Kind kind = kDown;
    int64_t finger = 0;
    float x = 0, y = 0;
    int key = 0;
    bool keyDown = false;
    int width = 0, height = 0; // a resize's new size
    std::string text; // the screenshot's file, the scene waited for
};

class InputTimeline
{
public:
    // Parses the text; on an error answers false and `error` names the line.
    bool Parse(const std::string& text, std::string& error);
    bool Load(const std::string& path, std::string& error);

    // Delivers the events of `frame` (and any earlier ones not yet delivered), up to a wait for
    // a scene that has not loaded. Screenshots and waits need the host; without one they pass.
    void Deliver(int frame, double timestamp, TouchEventSource& touches, IInputManager& input, const TimelineHost* host = nullptr);
    bool Finished() const { return m_Next >= m_Events.size(); }
    const std::vector<TimelineEvent>& Events() const { return m_Events; }

private:
    std::vector<TimelineEvent> m_Events; // by frame, file order within a frame
    size_t m_Next = 0;
    int m_HeldFrames = 0; // frames spent waiting, which the events' frames do not count
    int m_WaitFrame = -1; // the frame of the wait that held the last delivery, or -1
};
} // namespace Quarn
