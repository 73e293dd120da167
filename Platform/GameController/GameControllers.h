// Stand-in for the game-controller framework: SDL2 game controllers, discovered anew at every
// poll. Each controller reports the extended profile (two sticks, d-pad, four face buttons,
// shoulders and triggers) and the presses of its pause (start) button since the last poll.
#pragma once

#include <vector>

namespace Quarn
{
struct GameControllerState
{
    bool extended = true;
    float leftX = 0, leftY = 0, rightX = 0, rightY = 0; // -1..1, y up
    float dpadX = 0, dpadY = 0;
    bool up = false, right = false, down = false, left = false;
    bool a = false, b = false, x = false, y = false;
    bool leftShoulder = false, rightShoulder = false, leftTrigger = false, rightTrigger = false;
    int pausePresses = 0;
};

class IGameControllerSource
{
public:
    virtual ~IGameControllerSource() = default;
    // The controllers in order; empty when none (or no framework).
    virtual std::vector<GameControllerState> Poll() = 0;
};

class SdlGameControllers : public IGameControllerSource
{
public:
    SdlGameControllers();
    ~SdlGameControllers() override;
    SdlGameControllers(const SdlGameControllers&) = delete;
    SdlGameControllers& operator=(const SdlGameControllers&) = delete;
    bool Available() const { return m_Available; }
    std::vector<GameControllerState> Poll() override;

private:
    struct Open
    {
        int instance;
        void* controller;
        bool startWasDown;
    };
    std::vector<Open> m_Open;
    bool m_Available = false;
};
} // namespace Quarn
