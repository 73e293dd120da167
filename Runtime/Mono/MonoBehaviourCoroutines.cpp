// Coroutines of script components: starting a coroutine from a method's result or from an
// enumerator a script hands over, and stopping them all or by the name of the method that
// started them.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/WWW.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/Word.h"

// The test reads the method's declared return class, not the class of the result. A method
// declared to return IEnumerator can start a coroutine; one declared to return object gives null
// here, even when the object it returned is an enumerator.
Coroutine* MonoBehaviour::TryCreateCoroutine(ScriptingMethodPtr method, ScriptingObjectPtr result)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (!manager || !method || !result)
        return nullptr;
    ScriptingClassPtr enumeratorClass = manager->GetCommonClasses().iEnumerator;
    if (!enumeratorClass || ScriptingMethodGetReturnClass(method) != enumeratorClass)
        return nullptr;
    return CreateCoroutine(result, method);
}

Coroutine* MonoBehaviour::CreateCoroutine(ScriptingObjectPtr enumerator, ScriptingMethodPtr method)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (!manager || !enumerator)
        return nullptr;
    Coroutine::ProcessPendingWrapperReleases();
    const CommonScriptingClasses& common = manager->GetCommonClasses();
    ScriptingMethodRegistry& registry = manager->GetScriptingMethodRegistry();
    // Only an object that implements the interface has implementations to look up.
    const bool isEnumerator =
        common.iEnumerator && ScriptingClassIsSubclassOf(ScriptingObjectGetClass(enumerator), common.iEnumerator);
    // The interface method is resolved to the implementation in the enumerator's own class. The
    // pair found here is stored in the record, so running it needs no further lookup.
    ScriptingMethodPtr moveNext = isEnumerator && common.iEnumeratorMoveNext
                                      ? ScriptingObjectGetVirtualMethod(enumerator, common.iEnumeratorMoveNext, registry)
                                      : nullptr;
    ScriptingMethodPtr current = isEnumerator && common.iEnumeratorGetCurrent
                                     ? ScriptingObjectGetVirtualMethod(enumerator, common.iEnumeratorGetCurrent, registry)
                                     : nullptr;
    // Both methods are needed, so one missing is enough to refuse before any record is allocated.
    // The method is null when a script handed over the enumerator directly, which leaves no name
    // to log.
    if (!moveNext || !current)
    {
        if (method)
            QUARN_LOG_REPORT(FormatString("Coroutine '%s' couldn't be started!", ScriptingMethodGetName(method)), kLogModeLog,
                             GetInstanceID());
        else
            QUARN_LOG_REPORT("Coroutine couldn't be started!", kLogModeLog, GetInstanceID());
        return nullptr;
    }

    Coroutine* coroutine = QUARN_NEW(Coroutine, kMemMono)();
    coroutine->enumerator = enumerator;
    // The record keeps a raw pointer in native memory, so the handle is taken with it to keep the
    // enumerator referenced for as long as the coroutine needs it.
    coroutine->enumeratorHandle = ScriptingGCHandleNew(enumerator);
    coroutine->startingMethod = method;
    coroutine->moveNext = moveNext;
    coroutine->current = current;
    coroutine->behaviour = this;
    // The record joins the list before it runs, so a stop request made during Run already finds
    // it.
    m_ActiveCoroutines.PushBack(*coroutine);

    Coroutine::Run(coroutine);

    // Running the script may have destroyed this component, so only the record is touched from
    // here on. The count is read before Release because Release may free the record. A count of 2
    // means another holder remains and the pointer can be returned; a count of 1 means this call
    // held the last reference, so the caller gets null.
    const int count = coroutine->refCount;
    Coroutine::Release(coroutine);
    return count >= 2 ? coroutine : nullptr;
}

ScriptingObjectPtr MonoBehaviour::StartCoroutineManaged(ScriptingObjectPtr enumerator)
{
    Quarn::GameObject* go = GetGameObjectPtr();
    if (!go || !go->IsActive())
    {
        ErrorStringInstanceID(FormatString("Coroutine couldn't be started because the the game object '%s' is inactive!", GetName()),
                              GetInstanceID());
        return nullptr;
    }
    // The null method marks a coroutine without a starting method. CreateCoroutine may answer
    // null, so the wrapper creation has to accept that too.
    return Coroutine::CreateScriptingWrapper(CreateCoroutine(enumerator, nullptr));
}

void MonoBehaviour::StopAllCoroutines()
{
    if (m_ActiveCoroutines.Empty())
        return;
    // Each cancelled wait releases its record through its clean-up, download waits included.
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->CancelDelayedCallsByCallback(GetInstanceID(), Coroutine::Continue, WWW::GetCallWhenDoneCheck());
    // The walk restarts at the head each time, because Stop may free the record it is given. It
    // ends only because Stop takes that record off the list.
    while (!m_ActiveCoroutines.Empty())
        Coroutine::Stop(static_cast<Coroutine*>(m_ActiveCoroutines.First()));
}

void MonoBehaviour::StopCoroutine(const char* name)
{
    if (!name)
        return;
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->CancelDelayedCalls(GetInstanceID(), Coroutine::Continue, Coroutine::MatchesMethodName, const_cast<char*>(name));
    for (ListElement* node = m_ActiveCoroutines.First(); node != m_ActiveCoroutines.End(); node = node->next)
    {
        Coroutine* coroutine = static_cast<Coroutine*>(node);
        if (Coroutine::MatchesMethodName(coroutine, const_cast<char*>(name)))
        {
            Coroutine::Stop(coroutine);
            // Leaving at once avoids reading the next link of a record that Stop may have freed.
            // This walk therefore stops at most one coroutine, the first match in list order.
            break;
        }
    }
}
