/*
 * Connects handles and lists in different orders and checks that both ends of a connection keep
 * agreeing while entries are moved, removed or notified. An entry's peer is either a handle, which
 * stores its own position, or another list, in which case backIndex names the matching entry
 * there. Because removal fills gaps with the last entry, those stored positions have to be updated
 * on every change, and ExpectConsistent verifies this after the changes.
 */
#include "Runtime/BaseClasses/ListenerList.h"
#include "Runtime/BaseClasses/Tests/ObjectTestEnvironment.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{
struct Fixture : testing::Test
{
    Object* announcer = Object::CreateByClassID(TestClasses::MeshFilter::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    ~Fixture() override { DestroySingleObject(announcer); }
};
using ListenerLists = Fixture;

// Positions must match: each handle's position names its own entry.
void ExpectConsistent(const ListenerList& list)
{
    for (size_t i = 0; i < list.Size(); ++i)
    {
        const ListenerList::Entry& e = list.GetEntry(i);
        // A negative backIndex marks a handle as the peer; otherwise the peer is a list. The cast
        // depends on this test, since the peer pointer carries no type.
        if (e.backIndex < 0)
        {
            auto* h = static_cast<ListenerHandle*>(e.peer);
            EXPECT_EQ(h->GetList(), &list);
            EXPECT_EQ(h->GetPosition(), int(i));
        }
        else
        {
            auto* other = static_cast<ListenerList*>(e.peer);
            // The link must lead back from the other side: the entry found there names this list
            // and this very index.
            EXPECT_EQ(other->GetEntry(size_t(e.backIndex)).peer, &list);
            EXPECT_EQ(other->GetEntry(size_t(e.backIndex)).backIndex, int(i));
        }
    }
}
} // namespace

TEST_F(ListenerLists, AttachMovesAndDetachFillsTheGapWithTheLastEntry)
{
    ListenerList a(announcer, kMemDefault), b(announcer, kMemDefault);
    ListenerHandle h1(nullptr), h2(nullptr), h3(nullptr);
    h1.Attach(a);
    h2.Attach(a);
    h3.Attach(a);
    h2.Attach(b); // moves: a shrinks
    EXPECT_EQ(a.Size(), 2u);
    EXPECT_EQ(b.Size(), 1u);
    EXPECT_EQ(h3.GetPosition(), 1);
    ExpectConsistent(a);
    h2.Attach(a);
    // The list is h1, h3, h2 at this point. Removing position 0 gives h2, h3, so h3 keeps position
    // 1 and only h2 needs a new one.
    h1.Detach(); // the third (h2, last) moves into position 0
    EXPECT_EQ(h1.GetList(), nullptr);
    EXPECT_EQ(h1.GetPosition(), -1);
    EXPECT_EQ(a.GetEntry(0).peer, &h2);
    EXPECT_EQ(h2.GetPosition(), 0);
    ExpectConsistent(a);
}

TEST_F(ListenerLists, ClearingAMutuallyLinkedListUnlinksBothSides)
{
    ListenerList a(announcer, kMemDefault), b(announcer, kMemDefault), c(announcer, kMemDefault);
    ListenerHandle h(nullptr);
    ListenerList::ConnectMutual(a, b);
    ListenerList::ConnectMutual(c, b);
    // A repeated connection adds a second pair of entries, so b now holds two links to a and one
    // to c. Clearing a has to remove both of its links from b.
    ListenerList::ConnectMutual(a, b);
    h.Attach(a);
    ExpectConsistent(a);
    ExpectConsistent(b);
    a.Clear();
    EXPECT_EQ(a.Size(), 0u);
    EXPECT_EQ(b.Size(), 1u); // only the link to c stays
    EXPECT_EQ(h.GetList(), nullptr);
    ExpectConsistent(b);
    ExpectConsistent(c);
}

namespace
{
ListenerHandle* g_DetachOnMessage = nullptr;
// Runs for every receiver but acts just for the owner of the chosen handle, so one receiver
// detaches in the middle of the broadcast.
void DetachOnMessage(Object* receiver)
{
    if (g_DetachOnMessage && g_DetachOnMessage->GetOwner() == receiver)
        g_DetachOnMessage->Detach();
}
} // namespace

TEST_F(ListenerLists, AReceiverDetachingItselfDoesNotStopTheOthers)
{
    ListenerList list(announcer, kMemDefault);
    std::vector<Object*> owners;
    std::vector<std::unique_ptr<ListenerHandle>> handles;
    for (int i = 0; i < 4; ++i)
    {
        // Detached mesh renderers (named after their class) and assets named "Clip".
        const int classID = i % 2 ? TestClasses::Texture2D::kClassID : TestClasses::MeshRenderer::kClassID;
        owners.push_back(Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault));
        owners.back()->SetName("Clip");
        handles.push_back(std::make_unique<ListenerHandle>(owners.back()));
        handles.back()->Attach(list);
    }
    g_DetachOnMessage = handles[2].get();
    TestClasses::g_MessageHook = DetachOnMessage;
    TestClasses::Journal().clear();
    list.SendMessageToAll(kDidModifyMotion);
    TestClasses::g_MessageHook = nullptr;
    std::vector<std::string> expected;
    // Receivers are notified from the last to the first. When handle 2 detaches, entry 3 drops
    // into its place, but that one has already been notified, so nobody is skipped or called
    // twice.
    for (int i : {3, 2, 1, 0})
        expected.push_back(std::string(i % 2 ? "Clip" : "MeshRenderer") + "#" + std::to_string(owners[size_t(i)]->GetInstanceID()) +
                           ":OnDidModifyMotion(0)");
    EXPECT_EQ(TestClasses::Journal(), expected);
    EXPECT_EQ(list.Size(), 3u);
    ExpectConsistent(list);
    // The handles refer to their owners, so they go before the owners are destroyed.
    handles.clear();
    for (Object* o : owners)
        DestroySingleObject(o);
}
