/*
 * Checks two contracts of asynchronous operations: a last release made on another thread is queued
 * until the main thread processes it, and an authorization request stays unfinished until the
 * user's reply, unless its mode is already granted or another request is pending.
 */
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Misc/UserAuthorizationManager.h"
#include "Runtime/Misc/Tests/LogCapture.h"
#include "Runtime/Threads/ThreadHelpers.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// Reports its destruction through references, since the object itself is gone when the test looks.
// Both flags must outlive the operation.
class RecordingOperation : public AsyncOperation
{
public:
    explicit RecordingOperation(bool& deletedOnMainThread, bool& deleted)
        : m_DeletedOnMainThread(deletedOnMainThread), m_Deleted(deleted)
    {
    }
    bool IsDone() override { return true; }
    float GetProgress() override { return 1.0f; }

protected:
    ~RecordingOperation() override
    {
        m_Deleted = true;
        m_DeletedOnMainThread = CurrentThreadIsMainThread();
    }

private:
    bool& m_DeletedOnMainThread;
    bool& m_Deleted;
};
} // namespace

TEST(AsyncOperationRelease, TheLastReleaseFromAnotherThreadIsCarriedOutOnTheMainThread)
{
    // Marks this thread as the main one, which the destructor's thread check relies on.
    InitializeMainThreadID();
    bool onMain = false, deleted = false;
    AsyncOperation* operation = new RecordingOperation(onMain, deleted);
    // Joining first ensures the release call has returned, so reading the flag cannot race with
    // it.
    std::thread([operation] { ReleaseAsyncOperationOnMainThread(operation); }).join();
    EXPECT_FALSE(deleted) << "queued, not released on the finaliser's thread";
    ProcessPendingAsyncOperationReleases();
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(onMain);

    bool onMainAgain = false, deletedAgain = false;
    ReleaseAsyncOperationOnMainThread(new RecordingOperation(onMainAgain, deletedAgain));
    EXPECT_TRUE(deletedAgain) << "the main thread releases at once";
    // A null operation must be accepted quietly.
    ReleaseAsyncOperationOnMainThread(nullptr);
}

TEST(UserAuthorization, NothingIsGrantedWithoutAYesAndOneRequestIsPendingAtATime)
{
    // Modes beyond the camera and the microphone (granted from the start) need a yes.
    UserAuthorizationManager manager;
    EXPECT_TRUE(manager.HasUserAuthorization(0));
    EXPECT_FALSE(manager.HasUserAuthorization(4));
    // Modes are bit masks: 12 asks for 4 and 8 together.
    AsyncOperation* first = manager.RequestUserAuthorization(12);
    EXPECT_FALSE(first->IsDone());
    EXPECT_EQ(manager.GetAuthorizationRequestMode(), 12);
    {
        LogCapture log;
        AsyncOperation* second = manager.RequestUserAuthorization(4);
        // The refused request comes back already done, so a caller waiting on it is not stuck, and
        // it still has to be released.
        EXPECT_TRUE(second->IsDone());
        EXPECT_TRUE(log.Contains("A RequestUserAuthorization is already pending."));
        second->Release();
    }
    manager.ReplyToRequest(false);
    EXPECT_TRUE(first->IsDone());
    EXPECT_FALSE(manager.HasUserAuthorization(4)) << "a no grants nothing";
    EXPECT_EQ(manager.GetAuthorizationRequestMode(), 0);
    first->Release();
    // The refusal cleared the pending request, so a new one is accepted. Granting 8 does not
    // satisfy 12, because bit 4 is still missing.
    AsyncOperation* third = manager.RequestUserAuthorization(8);
    manager.ReplyToRequest(true);
    EXPECT_TRUE(manager.HasUserAuthorization(8));
    EXPECT_FALSE(manager.HasUserAuthorization(12));
    third->Release();
}

TEST(UserAuthorization, CameraAndMicrophoneAreGrantedAtOnceOtherModesWaitForTheReply)
{
    UserAuthorizationManager manager;
    // 3 combines modes 1 and 2; none of these leaves a request pending, so the loop needs no
    // reply.
    for (int mode : {1, 2, 3})
    {
        AsyncOperation* operation = manager.RequestUserAuthorization(mode);
        EXPECT_TRUE(operation->IsDone()) << mode;
        EXPECT_EQ(operation->GetProgress(), 0.0f) << "done at once, without progress";
        EXPECT_EQ(manager.GetAuthorizationRequestMode(), 0) << mode;
        operation->Release();
    }
    AsyncOperation* pending = manager.RequestUserAuthorization(4);
    EXPECT_FALSE(pending->IsDone());
    EXPECT_EQ(manager.GetAuthorizationRequestMode(), 4);
    EXPECT_EQ(pending->GetProgress(), 0.0f);
    manager.ReplyToRequest(true);
    EXPECT_TRUE(pending->IsDone());
    EXPECT_EQ(pending->GetProgress(), 0.0f) << "an answered request reports no progress either";
    // 7 is 1 + 2 + 4: the two modes granted from the start plus the one just allowed.
    EXPECT_TRUE(manager.HasUserAuthorization(7));
    pending->Release();
}
