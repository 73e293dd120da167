// Marks a tree prefab (class 193). When the prefab is drawn as an ordinary object, the tree
// hands the wind on its mesh renderer's bounds to that renderer as the "_Wind" property each
// time the renderer is about to be drawn.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"

class Tree : public Quarn::Component
{
    QUARN_DECLARE_OBJECT_CLASS(Tree, Quarn::Component, 193, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    using Quarn::Component::Component;
    uint32_t GetSupportedMessages() override { return 16; }
    void OnWillRenderObject();
};

void RegisterClassCallbacks_Tree();
