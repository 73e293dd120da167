// Components that can be switched on and off, and the dispatchers that call the enabled
// ones once per phase of the frame, grouped by execution order.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Utilities/LinkedList.h"

#include <map>

class Behaviour;

// A behaviour's place in one dispatcher list; unlinked when prev and next are null.
struct BehaviourListNode : ListNode<BehaviourListNode>
{
    Behaviour* behaviour = nullptr;

    explicit BehaviourListNode(Behaviour* owner = nullptr) : behaviour(owner) {}
    BehaviourListNode(const BehaviourListNode&) = delete;
    BehaviourListNode& operator=(const BehaviourListNode&) = delete;
    ~BehaviourListNode() { RemoveFromList(); }
};
using BehaviourList = List<BehaviourListNode>;

class Behaviour : public Quarn::Component
{
    QUARN_DECLARE_OBJECT_CLASS(Behaviour, Quarn::Component, 8, true)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    Behaviour(MemLabelId label, ObjectCreationMode mode) : Quarn::Component(label, mode) {}

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Deactivate(int mode) override;

    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void SetEnabled(bool enabled);
    virtual void AddToManager() = 0;
    virtual void RemoveFromManager() = 0;

    bool GetEnabled() const { return m_Enabled != 0; }
    bool IsAddedToManager() const { return m_IsAdded != 0; }
    void UpdateEnabledState(bool active);

private:
    uint8_t m_Enabled = 1;
    uint8_t m_IsAdded = 0;
};

template <typename TransferFunction>
void Behaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_Enabled, "m_Enabled", 0x101);
        transfer.Align();
    }
}

// The shared dispatcher: behaviours by ascending execution order; additions during a pass
// wait for the next pass, removals take effect at once.
class BaseBehaviourManager
{
public:
    BaseBehaviourManager() = default;
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;
    virtual ~BaseBehaviourManager();
    virtual void Update() = 0;

    void AddBehaviour(BehaviourListNode& node, int executionOrder);
    void RemoveBehaviour(BehaviourListNode& node) { node.RemoveFromList(); }
    void IntegrateLists();

protected:
    template <typename Call>
    void CommonUpdate(Call call);

private:
    struct Lists
    {
        BehaviourList active;
        BehaviourList pending;
    };
    std::map<int, Lists*> m_Lists;
};

class BehaviourManager final : public BaseBehaviourManager
{
public:
    void Update() override;
};
class FixedBehaviourManager final : public BaseBehaviourManager
{
public:
    void Update() override;
};
class LateBehaviourManager final : public BaseBehaviourManager
{
public:
    void Update() override;
};
class UpdateManager final : public BaseBehaviourManager
{
public:
    void Update() override;
};

BehaviourManager& GetBehaviourManager();
FixedBehaviourManager& GetFixedBehaviourManager();
LateBehaviourManager& GetLateBehaviourManager();
UpdateManager& GetUpdateManager();
void CreateBehaviourManagers();
void DestroyBehaviourManagers();

void RegisterClassCallbacks_Behaviour();
