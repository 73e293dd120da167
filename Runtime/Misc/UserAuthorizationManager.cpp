#include "Runtime/Misc/UserAuthorizationManager.h"

#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Logging/LogAssert.h"

class UserAuthorizationManager::Request : public AsyncOperation
{
public:
    explicit Request(bool done, int references) : AsyncOperation(references), m_Done(done) {}
    bool IsDone() override { return m_Done; }
    // An answer is yes or no, never partly given: the progress stays 0, done or not.
    float GetProgress() override { return 0.0f; }
    void Complete() { m_Done = true; }

private:
    bool m_Done;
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
        return new Request(true, 1);
    }
    if (HasUserAuthorization(mode))
        return new Request(true, 1);
    m_PendingMode = mode;
    m_Pending = new Request(false, 2);
    return m_Pending;
}

void UserAuthorizationManager::ReplyToRequest(bool reply)
{
    if (reply)
        m_Granted |= m_PendingMode;
    m_PendingMode = 0;
    if (Request* request = m_Pending)
    {
        m_Pending = nullptr;
        request->Complete();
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
