/*
 * Turns a text script into a frame-ordered event list and replays it into touches, keys and host
 * callbacks. Load reads a file and hands it to Parse, which replaces the list and rewinds the
 * replay state. Deliver is then called with rising frame numbers and moves m_Next forward through
 * the list. A wait for a scene stops that advance, and m_HeldFrames shifts later events by the
 * time spent waiting.
 */
#include "Classes/Quarn/InputTimeline.h"

#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Quarn
{
namespace
{
bool ReadFinite(std::istringstream& in, float& out)
{
    // The finite check keeps any infinity or NaN the stream accepts out of the touch coordinates.
    return static_cast<bool>(in >> out) && std::isfinite(out);
}

bool AnyNameIs(const std::vector<std::string>& names, const std::string& name)
{
    const std::string wanted = ToLowerString(name);
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return ToLowerString(n) == wanted; });
}
} // namespace

bool InputTimeline::Parse(const std::string& text, std::string& error)
{
    // Events collect in a local list, so a parse error leaves the current timeline and its replay
    // position as they were.
    std::vector<TimelineEvent> events;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number)
    {
        const size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#')
            continue;
        std::istringstream in(line);
        TimelineEvent e;
        std::string action;
        auto fail = [&](const std::string& why) {
            error = "input timeline line " + std::to_string(number) + ": " + why;
            return false;
        };
        if (!(in >> e.frame) || e.frame < 1)
            return fail("expected a frame number of at least 1");
        if (!(in >> action))
            return fail("expected an action after the frame");
        if (action == "down" || action == "move" || action == "up")
        {
            e.kind = action == "down" ? TimelineEvent::kDown : action == "move" ? TimelineEvent::kMove : TimelineEvent::kUp;
            if (!(in >> e.finger) || e.finger < 0 || !ReadFinite(in, e.x) || !ReadFinite(in, e.y))
                return fail("expected <finger> <x> <y> after \"" + action + "\"");
        }
        else if (action == "cancel")
        {
            e.kind = TimelineEvent::kCancel;
            if (!(in >> e.finger) || e.finger < 0)
                return fail("expected <finger> after \"cancel\"");
        }
        else if (action == "key")
        {
            e.kind = TimelineEvent::kKey;
            std::string state;
            // The accepted range, 1 to kKeyCount - 1, matches what InputState treats as a valid
            // key.
            if (!(in >> e.key) || e.key <= 0 || e.key >= kKeyCount || !(in >> state) || (state != "down" && state != "up"))
                return fail("expected <key code> down|up after \"key\"");
            e.keyDown = state == "down";
        }
        else if (action == "resize")
        {
            // The range of --screen.
            e.kind = TimelineEvent::kResize;
            if (!(in >> e.width >> e.height) || e.width < 1 || e.width > 8192 || e.height < 1 || e.height > 8192)
                return fail("expected <width> <height> of 1 to 8192 pixels after \"resize\"");
        }
        else if (action == "screenshot" || action == "wait-level")
        {
            e.kind = action == "screenshot" ? TimelineEvent::kScreenshot : TimelineEvent::kWaitLevel;
            // Takes the rest of the line, so file and scene names may contain spaces. It also
            // exhausts the stream, so the check for extra words below finds nothing.
            std::getline(in, e.text);
            const size_t first = e.text.find_first_not_of(" \t"), last = e.text.find_last_not_of(" \t\r");
            if (first == std::string::npos)
                return fail(std::string("expected ") + (action == "screenshot" ? "a file" : "a scene name") + " after \"" + action + "\"");
            e.text = e.text.substr(first, last - first + 1);
            // As --screenshot does: relative to the folder the player started in.
            if (e.kind == TimelineEvent::kScreenshot)
                e.text = std::filesystem::absolute(e.text).lexically_normal().string();
        }
        else
            return fail("unknown action \"" + action + "\"");
        // Catches surplus words on the other actions: "5 up 0 10 20 30" fails with unexpected
        // "30".
        std::string extra;
        if (in >> extra)
            return fail("unexpected \"" + extra + "\"");
        events.push_back(e);
    }
    // Deliver stops at the first event that is not yet due, so it needs ascending frames. The
    // stable sort keeps file order among events of the same frame.
    std::stable_sort(events.begin(), events.end(), [](const TimelineEvent& a, const TimelineEvent& b) { return a.frame < b.frame; });
    m_Events = std::move(events);
    m_Next = 0;
    m_HeldFrames = 0;
    m_WaitFrame = -1;
    return true;
}

bool InputTimeline::Load(const std::string& path, std::string& error)
{
    // Binary mode leaves line ends as they are; Parse copes with the carriage returns.
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        error = "cannot read the input timeline " + path;
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return Parse(text.str(), error);
}

void InputTimeline::Deliver(int frame, double timestamp, TouchEventSource& touches, IInputManager& input, const TimelineHost* host)
{
    // While a wait holds, every frame (drawn with or without a delivery) is the wait's frame
    // again, so the frames after it count from the one in which the scene loaded.
    if (m_WaitFrame >= 0)
        m_HeldFrames = frame - m_WaitFrame;
    const int timelineFrame = frame - m_HeldFrames;
    while (m_Next < m_Events.size() && m_Events[m_Next].frame <= timelineFrame)
    {
        const TimelineEvent& e = m_Events[m_Next];
        // A wait passes at once when there is no host or no loadedLevelNames callback. Otherwise
        // m_Next stays on it, and the names are asked for again at the next delivery.
        if (e.kind == TimelineEvent::kWaitLevel && host && host->loadedLevelNames && !AnyNameIs(host->loadedLevelNames(), e.text))
        {
            // Matters when the wait is reached late: for a wait at frame 3 first seen at frame 8,
            // the hold starts at 5, so events after it are not all overdue at once.
            if (m_WaitFrame < 0)
                m_HeldFrames = frame - e.frame;
            m_WaitFrame = e.frame;
            return;
        }
        // Moves on before dispatching. `e` still refers into m_Events, so a callback must not
        // parse this timeline again.
        ++m_Next;
        if (e.kind == TimelineEvent::kWaitLevel)
            m_WaitFrame = -1;
        switch (e.kind)
        {
        case TimelineEvent::kDown: touches.Began(e.finger, e.x, e.y, timestamp); break;
        case TimelineEvent::kMove: touches.Moved(e.finger, e.x, e.y, timestamp); break;
        case TimelineEvent::kUp: touches.Ended(e.finger, e.x, e.y, timestamp); break;
        case TimelineEvent::kCancel: touches.Cancelled(e.finger, timestamp); break;
        case TimelineEvent::kKey: input.SetKeyState(e.key, e.keyDown); break;
        case TimelineEvent::kScreenshot:
            if (host && host->saveFrame)
                host->saveFrame(e.text);
            break;
        case TimelineEvent::kResize:
            if (host && host->resize)
                host->resize(e.width, e.height);
            break;
        case TimelineEvent::kWaitLevel: break;
        }
    }
}
} // namespace Quarn
