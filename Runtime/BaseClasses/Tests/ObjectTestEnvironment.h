// Sets the object model up once per test program the way the player's start-up does (start-up
// callbacks, class list, message numbering, class initialisers, message matrix), with a few
// test classes that stand for engine classes of other areas under their class IDs.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TestClasses
{
// What the test components saw, in order: "<name>:<message>" entries.
std::vector<std::string>& Journal();
// Called by the test handlers after they journal a message (null when unset).
extern void (*g_MessageHook)(Object* receiver);
// Called by `MeshRenderer` after it journals an awake (null when unset).
extern void (*g_AwakeHook)(Object* receiver);
// Messages logged while the environment was set up.
const std::string& SetupLog();

class Behaviour : public Quarn::Component
{
    QUARN_DECLARE_OBJECT_CLASS(Behaviour, Quarn::Component, 8, true)
public:
    using Quarn::Component::Component;
};

class Renderer : public Quarn::Component
{
    QUARN_DECLARE_OBJECT_CLASS(Renderer, Quarn::Component, 25, true)
public:
    using Quarn::Component::Component;
};

// Records its awakes and deactivations in the journal.
class MeshRenderer : public Renderer
{
    QUARN_DECLARE_OBJECT_CLASS(MeshRenderer, Renderer, 23, false)
public:
    using Renderer::Renderer;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Deactivate(int mode) override;
    int lastAwakeMode = -1;
    int awakeCount = 0;
    int deactivateCount = 0;
};

class MeshFilter : public Quarn::Component
{
    QUARN_DECLARE_OBJECT_CLASS(MeshFilter, Quarn::Component, 33, false)
public:
    using Quarn::Component::Component;
};

class Camera : public Behaviour
{
    QUARN_DECLARE_OBJECT_CLASS(Camera, Behaviour, 20, false)
public:
    using Behaviour::Behaviour;
};

class MonoBehaviour : public Behaviour
{
    QUARN_DECLARE_OBJECT_CLASS(MonoBehaviour, Behaviour, 114, false)
public:
    using Behaviour::Behaviour;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    int executionOrder = 0;
};

class Rigidbody : public Quarn::Component
{
    QUARN_DECLARE_OBJECT_CLASS(Rigidbody, Quarn::Component, 54, false)
public:
    using Quarn::Component::Component;
};

class GameManager : public Object
{
    QUARN_DECLARE_OBJECT_CLASS(GameManager, Object, 9, true)
public:
    using Object::Object;
};

class GlobalGameManager : public GameManager
{
    QUARN_DECLARE_OBJECT_CLASS(GlobalGameManager, GameManager, 6, true)
public:
    using GameManager::GameManager;
};

class TimeManager : public GlobalGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(TimeManager, GlobalGameManager, 5, false)
public:
    using GlobalGameManager::GlobalGameManager;
};

class Texture : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS(Texture, NamedObject, 27, true)
public:
    using NamedObject::NamedObject;
};

class Texture2D : public Texture
{
    QUARN_DECLARE_OBJECT_CLASS(Texture2D, Texture, 28, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    using Texture::Texture;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
};

// Handles "OnTransformChanged" (listens to its transform), then calls `g_MessageHook`.
class Light : public Behaviour
{
    QUARN_DECLARE_OBJECT_CLASS(Light, Behaviour, 108, false)
public:
    using Behaviour::Behaviour;
    std::vector<int> masks;
};

// Makes a game object with the given components (created by class ID), awakened and
// active unless told otherwise.
Quarn::GameObject* MakeGameObject(const char* name, std::initializer_list<int> componentClassIDs, bool active = true);
// Destroys a game object, its components and, recursively, its children's game objects.
void DestroyGameObjectHierarchy(Quarn::GameObject* go);
} // namespace TestClasses
