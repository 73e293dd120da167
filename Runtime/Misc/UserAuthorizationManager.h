// Requests for the user's permission to use the camera and the microphone (bits 1 and 2 of a
// mode). Nothing is granted until the user answers a request (ReplyToRequest with true): the
// player never assumes a permission it was not given.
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
    int m_Granted = 0;
    int m_PendingMode = 0;
    Request* m_Pending = nullptr;
};

UserAuthorizationManager& GetUserAuthorizationManager();
