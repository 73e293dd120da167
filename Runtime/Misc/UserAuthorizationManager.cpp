#include "Runtime/Misc/UserAuthorizationManager.h"

#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Logging/LogAssert.h"

// An answer is yes or no, never partly given: the progress of both operations stays 0, done
// or not.
class UserAuthorizationManager::UserAuthorizationManagerOperation : public AsyncOperation
{
public:
    // The caller's reference and the manager's own.
    UserAuthorizationManagerOperation() : AsyncOperation(2) {}
    // Done once its request has been answered (the manager then has no requested mode): the
    // operation may outlive the request that the manager forgets at the answer.
    bool IsDone() override { return m_Answered; }
    float GetProgress() override { return 0.0f; }
    void Answered() { m_Answered = true; }

private:
    bool m_Answered = false;
};

class UserAuthorizationManager::UserAuthorizationManagerErrorOperation : public AsyncOperation
{
public:
    UserAuthorizationManagerErrorOperation() : AsyncOperation(1) {}
    bool IsDone() override { return true; }
    float GetProgress() override { return 0.0f; }
};

UserAuthorizationManager::~UserAuthorizationManager()
{
    if (m_Pending)
        m_Pending->Release();
}

AsyncOperation* UserAuthorizationManager::RequestUserAuthorization(int mode)
{
    if (m_PendingMode != 0)
    {
        ErrorString("A RequestUserAuthorization is already pending.");
        return new UserAuthorizationManagerErrorOperation();
    }
    if (HasUserAuthorization(mode))
        return new UserAuthorizationManagerErrorOperation();
    m_PendingMode = mode;
    m_Pending = new UserAuthorizationManagerOperation();
    return m_Pending;
}

void UserAuthorizationManager::ReplyToRequest(bool reply, bool)
{
    if (reply)
        m_Granted |= m_PendingMode;
    m_PendingMode = 0;
    if (UserAuthorizationManagerOperation* request = m_Pending)
    {
        m_Pending = nullptr;
        request->Answered();
        request->InvokeCoroutine();
        request->Release();
    }
}

Quarn::Component* UserAuthorizationManager::GetAuthorizationDialog()
{
    auto* dialog = DynamicCast<Quarn::GameObject>(LookupInstanceID(m_DialogObject));
    if (m_PendingMode == 0)
    {
        if (dialog)
            DestroyObjectChecked(dialog, false);
        m_DialogObject = 0;
        return nullptr;
    }
    if (!dialog)
    {
        dialog = CreateGameObjectWithComponents("", {"Transform", "UserAuthorizationDialog"});
        dialog->SetHideFlags(1);
        m_DialogObject = dialog->GetInstanceID();
    }
    return dialog->FindComponentExact(kMonoBehaviourClassID);
}

UserAuthorizationManager& GetUserAuthorizationManager()
{
    static UserAuthorizationManager manager;
    return manager;
}
