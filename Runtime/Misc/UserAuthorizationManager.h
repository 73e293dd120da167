// Requests for the user's permission to use devices (bit 0 the camera, bit 1 the microphone).
// Those two are granted from the start on this platform (the player has no real camera or
// microphone behind them), so requests for them complete at once; any other mode is granted
// only when the user answers a request with yes.
#pragma once

#include "Runtime/Misc/AsyncOperation.h"

class UserAuthorizationManager
{
public:
    ~UserAuthorizationManager();

    // An operation for the caller: done at once when every bit is granted already, or when
    // another request is pending (logged as an error); otherwise done once the request is
    // answered.
    AsyncOperation* RequestUserAuthorization(int mode);
    // Whether every bit of the mode is granted; mode 0 always is.
    bool HasUserAuthorization(int mode) const { return (mode & m_Granted) == mode; }
    // The pending mode joins the granted set when the reply is true; the request ends.
    void ReplyToRequest(bool reply);
    int GetAuthorizationRequestMode() const { return m_PendingMode; }

private:
    class Request;
    int m_Granted = 3;
    int m_PendingMode = 0;
    Request* m_Pending = nullptr;
};

UserAuthorizationManager& GetUserAuthorizationManager();
