// A scripted input timeline: a small text file of timed touches and keys that drives the real
// input path, so that tests and demos play input without a person at the screen.
//
// One event a line; blank lines and lines starting with '#' are skipped:
//   <frame> down <finger> <x> <y>     a finger touches at (x, y) window points, origin top left
//   <frame> move <finger> <x> <y>
//   <frame> up <finger> <x> <y>
//   <frame> cancel <finger>
//   <frame> key <key code> down|up
// Frames count the frames that read input, from 1 (the start-up frame reads none, so frame 1 is
// the player's second frame); the events of frame N reach the input just before the N-th input
// update, in file order.
#pragma once

#include "Classes/Quarn/InputState.h"
#include "Classes/Quarn/TouchEventSource.h"

#include <string>
#include <vector>

namespace Quarn
{
struct TimelineEvent
{
    enum Kind
    {
        kDown,
        kMove,
        kUp,
        kCancel,
        kKey,
    };
    int frame = 1;
    Kind kind = kDown;
    int64_t finger = 0;
    float x = 0, y = 0;
    int key = 0;
    bool keyDown = false;
};

class InputTimeline
{
public:
    // Parses the text; on an error answers false and `error` names the line.
    bool Parse(const std::string& text, std::string& error);
    bool Load(const std::string& path, std::string& error);

    // Delivers the events of `frame` (and any earlier ones not yet delivered).
    void Deliver(int frame, double timestamp, TouchEventSource& touches, IInputManager& input);
    bool Finished() const { return m_Next >= m_Events.size(); }
    const std::vector<TimelineEvent>& Events() const { return m_Events; }

private:
    std::vector<TimelineEvent> m_Events; // by frame, file order within a frame
    size_t m_Next = 0;
};
} // namespace Quarn
