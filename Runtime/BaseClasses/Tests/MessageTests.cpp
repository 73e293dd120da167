/*
 * Checks how messages get their numbers, which classes are recorded as handling them and where a
 * sent message arrives. The numbering follows the sorted names, and the handler combines it with
 * the registered classes into a table that HasMessageCallback answers from. Game objects then
 * deliver a message to those components whose class handles it, which the tests read back from the
 * journal. The last test builds a handler of its own over the global identifier list, so it has to
 * put that list back after each case.
 */
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tests/ObjectTestEnvironment.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

#include <cstring>
#include <gtest/gtest.h>

using TestClasses::Journal;

TEST(Messages, NumberedByNameWithTheNoIDMessageLeftOut)
{
    const MessageHandler& handler = GetMessageHandler();
    EXPECT_EQ(handler.GetMessageCount(), 53);
    EXPECT_EQ(kForceRecreateCollider.messageID, 0);
    EXPECT_EQ(kShiftLightmapIndex.messageID, 52);
    EXPECT_EQ(kDestroyedComponent.messageID, -1);
    // Looking the left-out message up by name gives the same -1 as its identifier, so a caller
    // must check for it before using the result as an index.
    EXPECT_EQ(handler.MessageIDForName("OnDestroyedComponent"), -1);
    // Each name must be strictly greater than the one before, which proves both that the names are
    // sorted and that none occurs twice. The loop starts at 1 because it looks back by one.
    for (int id = 1; id < handler.GetMessageCount(); ++id)
        EXPECT_LT(std::strcmp(handler.GetMessageName(id - 1), handler.GetMessageName(id)), 0);
    EXPECT_STREQ(handler.GetMessageName(kTransformChanged.messageID), "OnTransformChanged");
    // The parameter type 2 is the class ID of the component base class: this message carries a
    // component as its data.
    EXPECT_EQ(handler.GetMessageParameterType(kDidAddComponent.messageID), 2);
    EXPECT_STREQ(handler.GetMessageIdentifier(kPlayerConnected.messageID).scriptParameterName, "NetworkPlayer");
    // The class count is the largest registered class ID + 1.
    EXPECT_EQ(handler.GetClassCount(), 231);
}

TEST(Messages, MatrixInheritsBaseHandlersAndHonoursScriptOptions)
{
    const MessageHandler& h = GetMessageHandler();
    struct Case
    {
        int classID;
        const MessageIdentifier* message;
        bool handled;
    };
    // Covers the ways an entry gets decided: registered directly, inherited from a base class, not
    // registered, left to a catch-all, or dropped because the parameter types differ. For the
    // catch-all class 114, messages with options 1 and 5 are handled and the one with options 0 is
    // not.
    const Case cases[] = {
        {25, &kLayersChanged, true},        // registered on Renderer
        {23, &kLayersChanged, true},        // inherited by MeshRenderer
        {137, &kLayersChanged, false},      // not registered at all
        {33, &kLayersChanged, false},       // MeshFilter handles only OnDidAddComponent
        {33, &kDidAddComponent, true},
        {114, &kCollisionEnter, true},      // catch-all, options 1
        {114, &kLayersChanged, false},      // catch-all, options 0
        {114, &kAnimatorMove, true},        // options 5
        {54, &kLayersChanged, false},       // parameter mismatch: never delivered
        {4, &kTransformChanged, false},     // Transform listens to nothing
        {108, &kTransformChanged, true},
        {20, &kTransformChanged, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(h.HasMessageCallback(c.classID, c.message->messageID), c.handled) << c.classID << " " << c.message->messageName;
    // The mismatch is reported while the classes are registered, before this test starts, so it is
    // looked up in the saved setup log and not in a LogCapture.
    EXPECT_NE(TestClasses::SetupLog().find("The message: OnLayersChanged in the class with classID: 54 uses a parameter type that "
                                           "is different from the message's parameter type: 100002 != 0."),
              std::string::npos);
}

TEST(Messages, SendingReachesOnlyTheComponentsWhoseClassHandlesIt)
{
    // The two renderers sit at indices 1 and 5 with other classes between them, so the expected
    // order shows that delivery follows the component list and passes over classes without a
    // handler.
    Quarn::GameObject* go = TestClasses::MakeGameObject("Ship", {4, 23, 33, 54, 114, 23});
    Journal().clear();
    MessageData data = MessageData::FromInt(7);
    go->SendMessageAny(kTransformChanged, data);
    const int r1 = go->GetComponentAtIndex(1).GetInstanceID();
    const int r2 = go->GetComponentAtIndex(5).GetInstanceID();
    const std::vector<std::string> expected = {"Ship#" + std::to_string(r1) + ":OnTransformChanged(7)",
                                               "Ship#" + std::to_string(r2) + ":OnTransformChanged(7)"};
    EXPECT_EQ(Journal(), expected);

    Journal().clear();
    go->SendMessageAny(kLayersChanged, data);
    // The journal text comes from the renderer base class, which shows that the inherited handler
    // ran for both mesh renderers.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Ship#" + std::to_string(r1) + ":renderer-base:OnLayersChanged",
                                                   "Ship#" + std::to_string(r2) + ":renderer-base:OnLayersChanged"}));

    Journal().clear();
    go->SendMessageAny(kCollisionEnter, data);
    EXPECT_EQ(Journal().size(), 1u); // the script only
    EXPECT_NE(Journal()[0].find("script:OnCollisionEnter"), std::string::npos);

    // One handling component is enough for a yes; no component on this object handles the second
    // message.
    EXPECT_TRUE(go->WillHandleMessage(kCollisionEnter));
    EXPECT_FALSE(go->WillHandleMessage(kDidModifyMesh));

    // Only the component itself.
    Journal().clear();
    go->GetComponentAtIndex(1).SendMessageToSelf(kTransformChanged, data);
    // Index 2 is the mesh filter, which does not handle the message. It adds no entry, and the
    // renderer beside it is not reached either.
    go->GetComponentAtIndex(2).SendMessageToSelf(kTransformChanged, data);
    EXPECT_EQ(Journal().size(), 1u);
    TestClasses::DestroyGameObjectHierarchy(go);

    Quarn::GameObject* empty = TestClasses::MakeGameObject("Empty", {});
    Journal().clear();
    empty->SendMessageAny(kTransformChanged, data);
    EXPECT_TRUE(Journal().empty());
    TestClasses::DestroyGameObjectHierarchy(empty);
}

TEST(Messages, ConflictingDefinitionsReportEveryDifferenceAndKeepTheFirst)
{
    // Second definitions of existing names, so the numbering itself does not move.
    struct Case
    {
        int options;
        int parameterClassID;
        const char* scriptParameterName;
        bool definitionsMessage;
        bool optionsMessage;
    };
    const Case cases[] = {
        {0, 0, nullptr, false, false},               // same as the first: silent
        {0, kMessageValueInt, nullptr, true, false}, // parameter differs
        {0, 0, "NetworkPlayer", true, false},        // script type differs
        {1, 0, nullptr, false, true},                // options differ
        {1, kMessageValueInt, nullptr, true, true},  // both differ: both are reported
    };
    // This is the global list itself and not a copy, so whatever a case adds stays there until it
    // is taken out again.
    std::vector<MessageIdentifier*>& list = GetRegisteredMessageIdentifiers();
    for (const Case& c : cases)
    {
        const size_t before = list.size();
        // Constructing an identifier adds it to the global list, so it is already registered when
        // the handler below is initialised.
        MessageIdentifier second("OnLayersChanged", c.options, c.parameterClassID, c.scriptParameterName);
        LogCapture log;
        MessageHandler handler;
        handler.InitializeMessageIdentifiers();
        // second lives on the stack, so its pointer must leave the global list before the end of
        // this iteration; otherwise the next handler would read a dead object.
        list.resize(before);
        const std::string& text = log.Text();
        EXPECT_EQ(text.find("There are conflicting definitions of the message: OnLayersChanged. The parameter of one message has "
                            "to be the same across all definitions of that message.") != std::string::npos,
                  c.definitionsMessage)
            << text;
        EXPECT_EQ(text.find("There are conflicting options of the message: OnLayersChanged") != std::string::npos, c.optionsMessage)
            << text;
        EXPECT_EQ(handler.GetMessageCount(), 53);
        const int id = handler.MessageIDForName("OnLayersChanged");
        // The duplicate is given the number of the first definition, so sending through either
        // identifier means the same message, although its own options and parameter are not taken
        // over.
        EXPECT_EQ(second.messageID, id);
        EXPECT_EQ(handler.GetMessageIdentifier(id).options, 0); // the first definition stays
        EXPECT_EQ(handler.GetMessageParameterType(id), 0);
    }
    // The local handlers numbered the same global identifiers again, so this confirms that the
    // shared handler and the identifiers still agree.
    EXPECT_EQ(kLayersChanged.messageID, GetMessageHandler().MessageIDForName("OnLayersChanged"));
}
