#include "Runtime/BaseClasses/Tests/ObjectTestEnvironment.h"
#include "Runtime/Serialize/AwakeAfterLoadQueue.h"

#include <gtest/gtest.h>
#include <map>

using TestClasses::Journal;

TEST(AwakeAfterLoadQueue, ClassesGoToTheirQueues)
{
    const std::pair<int, int> cases[] = {{33, 3}, {1, 3}, {4, 3},   {28, 1},  {130, 1}, {5, 0},  {9, 0},
                                         {54, 2}, {50, 2}, {95, 4}, {156, 5}, {114, 6}, {20, 3}, {0, 1}};
    for (auto c : cases)
        EXPECT_EQ(AwakeAfterLoadQueue::QueueIndexForClassID(c.first), c.second) << c.first;
}

namespace
{
std::map<int, int> g_Orders;
int OrderOf(Object& o) { return g_Orders[o.GetInstanceID()]; }
} // namespace

TEST(AwakeAfterLoadQueue, QueuesAwakenByKindAndInstanceIDSkippingDestroyedObjects)
{
    std::vector<Object*> objects;
    for (int id : {4, -12, -20})
        objects.push_back(Object::CreateByClassID(TestClasses::Texture2D::kClassID, id, kMemBaseObject, kCreateObjectDefault));
    Object* script = Object::CreateByClassID(TestClasses::MonoBehaviour::kClassID, 90, kMemBaseObject, kCreateObjectDefault);
    Object* gone = Object::CreateByClassID(TestClasses::Texture2D::kClassID, 92, kMemBaseObject, kCreateObjectDefault);
    AwakeAfterLoadQueue queue(kMemTempAlloc);
    queue.Add(*script);
    for (Object* o : objects)
        queue.Add(*o);
    queue.Add(*gone);
    DestroySingleObject(gone);
    Journal().clear();
    queue.AwakeQueuesInOrder(kDidLoadFromDisk);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"texture#-20", "texture#-12", "texture#4", "script#90"}));
    for (Object* o : objects)
        DestroySingleObject(o);
    DestroySingleObject(script);
}

TEST(AwakeAfterLoadQueue, ScriptsAwakenByExecutionOrderThenHigherIDFirst)
{
    SetScriptExecutionOrderFunction(OrderOf);
    g_Orders = {{20, 0}, {30, -5}, {10, 0}};
    std::vector<Object*> scripts;
    AwakeAfterLoadQueue queue(kMemTempAlloc);
    for (int id : {20, 30, 10})
    {
        scripts.push_back(Object::CreateByClassID(TestClasses::MonoBehaviour::kClassID, id, kMemBaseObject, kCreateObjectDefault));
        queue.Add(*scripts.back());
    }
    Journal().clear();
    queue.AwakeAll(kDidLoadThreaded);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"script#30", "script#20", "script#10"}));
    // The host's comparison: lower order first, then lower ID first.
    EXPECT_TRUE(CompareInstanceIDsByExecutionOrder(30, 10));
    EXPECT_TRUE(CompareInstanceIDsByExecutionOrder(10, 20));
    EXPECT_FALSE(CompareInstanceIDsByExecutionOrder(20, 10));
    EXPECT_TRUE(CompareInstanceIDsByExecutionOrder(12345, 20) == false); // missing object: order 0, higher ID
    SetScriptExecutionOrderFunction(nullptr);
    for (Object* o : scripts)
        DestroySingleObject(o);
}

TEST(AwakeAfterLoadQueue, RegisteringEntersObjectsBuiltElsewhere)
{
    Object* texture = Object::CreateByClassID(TestClasses::Texture2D::kClassID, 3002, kMemBaseObject, kCreateObjectFromNonMainThread);
    AwakeAfterLoadQueue queue(kMemTempAlloc);
    queue.Add(*texture);
    EXPECT_EQ(LookupInstanceID(3002), nullptr);
    queue.RegisterObjectInstanceIDs();
    EXPECT_EQ(LookupInstanceID(3002), texture);
    queue.Clear();
    EXPECT_TRUE(queue.GetQueue(1).empty());
    DestroySingleObject(texture);
}
