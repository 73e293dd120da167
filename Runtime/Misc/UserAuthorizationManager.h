// Requests for the user's permission to use devices (bit 0 the camera, bit 1 the microphone).
// Those two are granted from the start on this platform (the player has no real camera or
// microphone behind them), so requests for them complete at once; any other mode is granted
// only when the user answers a request with yes. While a request is pending, a hidden game
// object carries the dialog script ("UserAuthorizationDialog") that asks the user; the GUI
// pass of every frame makes it on demand and destroys it once the request is answered.
#pragma once

#include "Runtime/Misc/AsyncOperation.h"

namespace Quarn
{
class Component;
}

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
    // The pending mode joins the granted set when the reply is true; the request ends. The
    // remember flag is not used.
    void ReplyToRequest(bool reply, bool remember = false);
    int GetAuthorizationRequestMode() const { return m_PendingMode; }
    // The dialog's script component while a request is pending (made with its hidden game
    // object the first time), else null (and a dialog left from an answered request is
    // destroyed). Called by the GUI pass of every frame.
    Quarn::Component* GetAuthorizationDialog();

private:
    // The operation of a request that waits for the user's answer: done once it is answered.
    class UserAuthorizationManagerOperation;
    // The operation of a request that needs no answer or cannot be made: done at once.
    class UserAuthorizationManagerErrorOperation;
    int m_Granted = 3;
    int m_PendingMode = 0;
    UserAuthorizationManagerOperation* m_Pending = nullptr;
    int m_DialogObject = 0; // instance ID of the dialog's game object
};

UserAuthorizationManager& GetUserAuthorizationManager();
