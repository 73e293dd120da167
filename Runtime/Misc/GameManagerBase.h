// The two abstract bases of the engine's managers as far as the object model needs them: class
// ids, names and the (empty) serialized part that every manager's transfer starts with; and
// reference types for classes whose owners are not linked into this area (only their class id
// and name are needed to describe and carry a reference).
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/PPtr.h"

class GameManager : public Object
{
    QUARN_DECLARE_OBJECT_CLASS(GameManager, Object, 9, true)
public:
    explicit GameManager(MemLabelId label = kMemDefault, ObjectCreationMode mode = kCreateObjectDefault)
        : Object(label, mode)
    {
    }
};

class GlobalGameManager : public GameManager
{
    QUARN_DECLARE_OBJECT_CLASS(GlobalGameManager, GameManager, 6, true)
public:
    using GameManager::GameManager;
};

namespace Quarn::ReferencedClass
{
struct Texture2D
{
    static constexpr int kClassID = 28;
    static const char* GetClassStringStatic() { return "Texture2D"; }
};
struct Shader
{
    static constexpr int kClassID = 48;
    static const char* GetClassStringStatic() { return "Shader"; }
};
} // namespace Quarn::ReferencedClass
