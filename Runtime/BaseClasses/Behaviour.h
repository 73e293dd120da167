// Components that can be switched on and off, and the dispatchers that call the enabled
// ones once per phase of the frame, grouped by execution order.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <map>
#include <vector>

class Behaviour;

struct BehaviourSlots;

// A behaviour's place in one dispatcher: in place of a node of a linked list, the slot it
// holds in the dispatcher's array of its execution order (see BehaviourSlots); the active and
// pending lists of an order are two such arrays. Not listed while it holds none.
struct BehaviourListNode
{
    Behaviour* behaviour = nullptr;

    explicit BehaviourListNode(Behaviour* owner = nullptr) : behaviour(owner) {}
    BehaviourListNode(const BehaviourListNode&) = delete;
    BehaviourListNode& operator=(const BehaviourListNode&) = delete;
    ~BehaviourListNode() { RemoveFromList(); }

    bool IsInList() const { return m_Slots != nullptr; }
    // Empties the slot at once (a dispatcher in the middle of its walk skips it).
    void RemoveFromList();
    // The call record of the slot (see BehaviourSlotCall); nothing while not listed.
    void SetCallRecord(void* object, const void* method);
    void ClearCallRecord() { SetCallRecord(nullptr, nullptr); }

private:
    friend class BaseBehaviourManager;
    BehaviourSlots* m_Slots = nullptr;
    uint32_t m_Index = 0;
};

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

// The short form of a per-frame call, installed by the scripting layer: a behaviour that
// passed every check of its full call leaves in its slot what the call needs (its script
// object and method record), and the walk hands those here without reading the behaviour.
// False when the call must go the full way after all.
using BehaviourSlotCall = bool (*)(void* object, const void* method);
void SetBehaviourSlotCall(BehaviourSlotCall call);

// The shared dispatcher: behaviours by ascending execution order, then in the order they were
// added; additions during a pass wait for the next pass, removals take effect at once.
//
// Each execution order keeps its behaviours in an array that the pass walks front to back:
// the behaviours themselves lie scattered in memory, and an array lets the walk load the
// ones a few steps ahead while it calls the current one, or read a slot's call record in
// place of the behaviour. A removal empties its slot; the empty slots are squeezed out at the
// start of a later pass.
struct BehaviourSlots
{
    struct Slot
    {
        Behaviour* behaviour;
        BehaviourListNode* node;
        // The call record: set by the behaviour, emptied with the slot.
        void* object = nullptr;
        const void* method = nullptr;
    };
    std::vector<Slot> slots;
    size_t empty = 0;
};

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
    // How many passes have started: a behaviour switched on now is first called by the next.
    uint32_t GetPassCount() const { return m_Passes; }

protected:
    // The pass: the Update, FixedUpdate and LateUpdate forms differ only in `call`.
    template <typename Call>
    void UpdateAll(Call call);

private:
    struct Lists
    {
        BehaviourSlots active;
        BehaviourSlots pending;
    };
    static void Append(BehaviourSlots& to, BehaviourSlots& from);
    static void Squeeze(BehaviourSlots& slots);
    static void Detach(BehaviourSlots& slots);

    std::map<int, Lists*> m_Lists;
    int m_Walking = 0; // passes under way (a behaviour may start a pass from inside one)
    uint32_t m_Passes = 0;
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
