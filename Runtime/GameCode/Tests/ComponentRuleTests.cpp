/*
 * Checks the rules for adding and removing components with tables of small cases. Each case builds
 * a game object from numeric class ids with CreateByClassID, Reset and AddComponentInternal, so
 * the starting state does not pass through AddComponentByName, the function under test. The adding
 * test then compares the success, the final component order, the error string and the log, while
 * the removal test asks CanRemoveComponent about one component. Every case makes its own game
 * object and destroys it at the end, so no case builds on the one before.
 */
#include "Runtime/GameCode/Tests/SceneTestEnvironment.h"

#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

using namespace SceneTest;

namespace
{
// Names are collected in index order, so comparing the result checks positions and duplicates as
// well as which classes are present.
std::vector<std::string> ComponentNames(const Quarn::GameObject& go)
{
    std::vector<std::string> names;
    for (int i = 0; i < go.GetComponentCount(); ++i)
        names.push_back(Object::ClassNameForID(go.GetComponentClassIDAtIndex(i)));
    return names;
}

struct AddCase
{
    const char* name;
    // An empty list leaves the object without even a Transform. The first case relies on this:
    // adding TextMesh alone must bring in Transform and MeshRenderer, giving three components.
    std::vector<int> existing;   // components already on the game object (built directly)
    std::vector<const char*> add; // added in order through AddComponentByName; all but the last must succeed
    bool lastSucceeds;
    std::vector<std::string> components; // afterwards, in order
    // Compared only when the last add fails. The value "unset" means the call must leave the
    // caller's string untouched.
    const char* error;                   // the last add's error text (empty on success)
    const char* logged;                  // a text that must appear in the log, or null
};
} // namespace

TEST(ComponentRules, AddingUnderRequirementsAndConflicts)
{
    // In the second case the first HingeJoint pulls in the Rigidbody; the second finds it present
    // and adds only itself, so one existing component and two adds end as four components.
    const AddCase cases[] = {
        {"requirements first, ascending class id", {}, {"TextMesh"}, true, {"Transform", "MeshRenderer", "TextMesh"}, "", nullptr},
        {"a joint brings its rigid body; a second joint is allowed",
         {4},
         {"HingeJoint", "HingeJoint"},
         true,
         {"Transform", "Rigidbody", "HingeJoint", "HingeJoint"},
         "",
         nullptr},
        {"a second rigid body is a duplicate",
         {4, 54},
         {"Rigidbody"},
         false,
         {"Transform", "Rigidbody"},
         "Can't add component 'Rigidbody' to go because such a component is already added to the game object!",
         nullptr},
        {"2D physics conflicts with a 3D collider",
         {4, 65},
         {"Rigidbody2D"},
         false,
         {"Transform", "BoxCollider"},
         "Can't add component 'Rigidbody2D' to go because it conflicts with the existing 'BoxCollider' derived component!",
         nullptr},
        {"duplicates are tested per class and its derived classes", {4, 137}, {"MeshRenderer"}, true,
         {"Transform", "SkinnedMeshRenderer", "MeshRenderer"}, "", nullptr},
        {"an abstract requirement names the concrete classes",
         {4},
         {"AudioLowPassFilter"},
         false,
         {"Transform"},
         "unset", // a failed requirement is logged, not returned
         "Adding component failed. Add required component of type 'AudioListener' or 'AudioSource' to the game object 'go' first."},
        {"the engine's namespace is stripped", {4}, {"QuarnEngine.MeshCollider"}, true, {"Transform", "MeshCollider"}, "", nullptr},
        {"an unknown class", {4}, {"SphereCollider"}, false, {"Transform"}, "Can't add component because class 'SphereCollider' doesn't exist!", nullptr},
        {"a class that is no component", {4}, {"TimeManager"}, false, {"Transform"},
         "Can't add component because 'TimeManager' is not derived from Component.", nullptr},
        {"an abstract class", {4}, {"Collider"}, false, {"Transform"},
         "Cannot add component of type 'Collider' because it is abstract. Add component of type that is derived from 'Collider' instead.",
         nullptr},
        {"a script without its script", {4}, {"MonoBehaviour"}, false, {"Transform"},
         "Can't add script behaviour because the script couldn't be found.", nullptr},
    };
    for (const AddCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The expected messages quote the name "go", so the name here and the texts in the table
        // must change together.
        Quarn::GameObject* go = MakeGameObject("go", {});
        for (int classID : c.existing)
        {
            // The cast is unchecked, so the ids in the table must belong to component classes.
            auto* component = static_cast<Quarn::Component*>(Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault));
            component->Reset();
            go->AddComponentInternal(component);
        }
        // Starts after the existing components are attached, which keeps output from the setup out
        // of the text searched below.
        LogCapture log;
        // A marker that differs from an empty string, so a call that never writes its error can be
        // told from one that clears it.
        std::string error = "unset";
        Quarn::Component* last = nullptr;
        // The result is overwritten on each pass, so only the outcome of the last name is judged.
        for (const char* name : c.add)
            last = AddComponentByName(*go, name, &error);
        const std::string logged = log.Text();
        EXPECT_EQ(last != nullptr, c.lastSucceeds);
        if (!c.lastSucceeds)
        {
            EXPECT_EQ(error, c.error);
        }
        EXPECT_EQ(ComponentNames(*go), c.components);
        if (c.logged)
        {
            EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
        }
        if (last)
        {
            // A component that was added must also be reachable through its instance id, not just
            // through the game object.
            EXPECT_EQ(LookupInstanceID(last->GetInstanceID()), last);
        }
        DestroyObjectChecked(go, false);
    }
}

// Asks about removal without destroying the component, so the refusal and its wording can be
// checked apart from destruction itself.
TEST(ComponentRules, RemovalIsRefusedWhileOthersDependOnIt)
{
    struct RemoveCase
    {
        const char* name;
        std::vector<int> components;
        // A position in the component list, not a class id: in {4, 54, 138} index 1 is the
        // Rigidbody and index 2 the FixedJoint.
        int removeIndex;
        bool allowed;
        const char* error;
    };
    const RemoveCase cases[] = {
        {"a joint depends on the rigid body", {4, 54, 138}, 1, false, "Can't remove Rigidbody because FixedJoint depends on it"},
        {"nothing depends on the joint", {4, 54, 138}, 2, true, ""},
        {"the transform never", {4, 23}, 0, false,
         "Can't destroy Transform component of 'go'. If you want to destroy the game object, please call 'Destroy' on the "
         "game object instead. Destroying the transform component is not allowed."},
        {"a renderer depends on the transform only", {4, 23, 33}, 1, true, ""},
    };
    for (const RemoveCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Quarn::GameObject* go = MakeGameObject("go", {});
        for (int classID : c.components)
        {
            auto* component = static_cast<Quarn::Component*>(Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault));
            component->Reset();
            go->AddComponentInternal(component);
        }
        std::string error = "unset";
        EXPECT_EQ(CanRemoveComponent(go->GetComponentAtIndex(c.removeIndex), -1, &error), c.allowed);
        // Compared in every case, unlike in the adding test. An allowed removal must therefore
        // replace "unset" with an empty string.
        EXPECT_EQ(error, c.error);
        DestroyObjectChecked(go, false);
    }
}
