/*
 * Checks the class registry: derivation, lists of derived classes, names and IDs, and how
 * registration copes with duplicates and with a derived class that comes before its base. The
 * first three tests only query. The last two add callbacks for 200, 210 and 211 to the
 * process-wide registry and run InitializeAllClasses again; nothing here removes them, so other
 * tests should not use those numbers.
 */
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Tests/ObjectTestEnvironment.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

#include <algorithm>
#include <gtest/gtest.h>

TEST(ClassRegistry, DerivedClassMatrixFollowsTheHierarchy)
{
    struct Case
    {
        int derived, base;
        bool expected;
    };
    // Each entry reads derived class first, then base. In the last row a number without a class
    // derives from nothing, not even from Object, and cannot serve as a base either.
    const Case cases[] = {
        {0, 0, true},     {1, 1, true},    {4, 4, true},    {23, 23, true}, // every class derives from itself
        {23, 25, true},   {23, 2, true},   {23, 18, true},  {23, 0, true},  // MeshRenderer up to Object
        {23, 8, false},   {25, 23, false}, {1, 2, false},   {2, 1, false},  // siblings and the wrong way up
        {114, 8, true},   {114, 2, true},  {4, 2, true},    {28, 130, true},
        {28, 2, false},   {5, 9, true},    {5, 6, true},    {95, 8, true},  // record-only classes too
        {195, 0, false},  {7, 0, false},   {0, 195, false}, {-1, 0, false}, {4000, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsDerivedFromClassID(c.derived, c.base), c.expected) << c.derived << " from " << c.base;
}

TEST(ClassRegistry, FindAllDerivedClassesListsConcreteOrAllInAscendingOrder)
{
    std::vector<int> concrete, all;
    Object::FindAllDerivedClasses(2, concrete, true);
    Object::FindAllDerivedClasses(2, all, false);
    EXPECT_TRUE(std::is_sorted(concrete.begin(), concrete.end()));
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
    auto has = [](const std::vector<int>& v, int id) { return std::find(v.begin(), v.end(), id) != v.end(); };
    // The starting class 2 belongs to its own list. Class 95 is listed as concrete although it has
    // no factory, so being in this list does not promise that CreateByClassID succeeds.
    for (int id : {2, 4, 20, 23, 33, 54, 95, 108, 114})
        EXPECT_TRUE(has(concrete, id)) << id;
    // Abstract classes appear only when the caller asks for all of them.
    for (int id : {8, 25, 230})
    {
        EXPECT_FALSE(has(concrete, id)) << id;
        EXPECT_TRUE(has(all, id)) << id;
    }
    // 0 and 18 lie above class 2, while 1 and 28 are on other branches.
    for (int id : {1, 0, 18, 28})
        EXPECT_FALSE(has(all, id)) << id;
}

TEST(ClassRegistry, NamesAndIDsOfKnownAndUnknownClasses)
{
    EXPECT_EQ(Object::ClassNameForID(195), "");
    EXPECT_EQ(Object::ClassNameForID(7), "");
    EXPECT_EQ(Object::ClassNameForID(1), "GameObject");
    EXPECT_EQ(Object::ClassNameForID(2), "Component");
    EXPECT_EQ(Object::ClassNameForID(4), "Transform");
    // An unknown name gives -1, because 0 is the ID of a real class.
    EXPECT_EQ(Object::ClassIDForNameCStr("NoSuchClass"), -1);
    EXPECT_EQ(Object::ClassIDForNameCStr("Transform"), 4);
    EXPECT_EQ(Object::ClassIDForName(std::string("NamedObject")), 130);
    // The root and an unknown number both answer 0, so this call cannot tell them apart; the class
    // record can.
    EXPECT_EQ(Object::BaseClassID(0), 0);
    EXPECT_EQ(Object::BaseClassID(12345), 0);
    EXPECT_EQ(Object::BaseClassID(23), 25);
    EXPECT_EQ(Object::BaseClassID(1), 18);
    const ClassRecord* record = Object::FindClassRecord(4);
    ASSERT_NE(record, nullptr);
    // Records link to each other by address, so the base must be the very record that a lookup of
    // class 2 returns.
    EXPECT_EQ(record->base, Object::FindClassRecord(2));
    EXPECT_FALSE(record->isAbstract);
    EXPECT_TRUE(Object::FindClassRecord(130)->isAbstract);
    EXPECT_EQ(Object::FindClassRecord(0)->base, nullptr);
}

namespace
{
// Set by whichever callback ran last. It is at namespace scope so that lambdas without captures
// can write to it.
int g_RegisteredBy = 0;
}

TEST(ClassRegistry, DuplicateCallbacksAreReportedAndTheLaterOnesWin)
{
    LogCapture log;
    RegisterClassCallbacks(200, [] { g_RegisteredBy = 1; }, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(200, [] { g_RegisteredBy = 2; }, nullptr, nullptr, nullptr);
    EXPECT_TRUE(log.Contains("ClassID: 200 is already registered. ClassID's have to be unique"));
    InitializeAllClasses(); // runs the register functions again; records stay as they were
    EXPECT_EQ(g_RegisteredBy, 2);
    // Running the registration again must leave the existing parent links intact.
    EXPECT_TRUE(IsDerivedFromClassID(23, 25));
}

namespace
{
// Declared abstract, so only the class derived from it is instantiated below.
class BaseLater : public Quarn::Component
{
    QUARN_DECLARE_OBJECT_CLASS(BaseLater, Quarn::Component, 210, true)
public:
    using Quarn::Component::Component;
};
class DerivedFirst : public BaseLater
{
    QUARN_DECLARE_OBJECT_CLASS(DerivedFirst, BaseLater, 211, false)
public:
    using BaseLater::BaseLater;
};
} // namespace

TEST(ClassRegistry, RegisteringADerivedClassRegistersItsBaseFirst)
{
    // The derived class's callback is handed over before its base's, so the link to 210 checked
    // below must not depend on that order.
    RegisterClassCallbacks(211, [] { RegisterObjectClass<DerivedFirst>(); }, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(210, [] { RegisterObjectClass<BaseLater>(); }, nullptr, nullptr, nullptr);
    InitializeAllClasses();
    const ClassRecord* derived = Object::FindClassRecord(211);
    ASSERT_NE(derived, nullptr);
    ASSERT_NE(derived->base, nullptr);
    EXPECT_EQ(derived->base->classID, 210);
    EXPECT_TRUE(IsDerivedFromClassID(211, 2));
    Object* o = Object::CreateByClassID(211, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(o, nullptr);
    // A cast succeeds towards a base class, and gives null for an unrelated class or a null
    // object.
    EXPECT_NE(DynamicCast<BaseLater>(o), nullptr);
    EXPECT_EQ(DynamicCast<Transform>(o), nullptr);
    EXPECT_EQ(DynamicCast<Quarn::Component>(nullptr), nullptr);
    DestroySingleObject(o);
}
