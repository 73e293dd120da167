// Stand-in for the platform's in-app store. Nothing leaves the machine: the kit sells the
// products of its catalogue from a local payment queue, served on the main thread one turn of
// the run loop at a time, and answers each payment as its test script says (success by
// default). A success is a charge: it gets the next transaction id and is written, with the
// ownership of a one-time product, to the kit's state file before it is delivered; it stays
// unfinished, and is delivered again at every start, until the game finishes it. A restore
// delivers every owned one-time product as a restored transaction, then completes (or fails as
// scripted). The state file is written like the preferences: whole, or not at all.
#pragma once

#include "Platform/StoreKit/StoreKitFiles.h"
#include "Runtime/Utilities/AtomicFile.h"

#include <functional>
#include <string>
#include <vector>

namespace Quarn::StoreKit
{
// The text of a purchase the player cancelled in the store's dialog.
extern const char kCancelledText[];
extern const char kUnknownProductText[];
extern const char kBusyRestoreText[];

struct Delivery
{
    uint64_t transactionId = 0;
    std::string productId;
    std::string price;
    bool restored = false;
};

class Observer
{
public:
    virtual ~Observer() = default;
    virtual void Purchased(const Delivery& delivery) = 0;
    virtual void PurchaseFailed(const std::string& productId, const std::string& error) = 0;
    virtual void RestoreCompleted() = 0;
    virtual void RestoreFailed(const std::string& error) = 0;
};

class Kit
{
public:
    Kit(std::string statePath, std::vector<Product> catalogue);

    void SetObserver(Observer* observer) { m_Observer = observer; }
    void SetScript(Script script)
    {
        m_Script = std::move(script);
        m_FirstCharge = 0;
    }
    // Called at each step of a success and of a finish, with the transaction's id; the default
    // stops the process (as a crash would) at the step the script names, of the first purchase
    // charged in this process.
    using StepHook = std::function<void(Step, uint64_t)>;
    void SetStepHook(StepHook hook) { m_StepHook = std::move(hook); }
    // Called at each step of every write of the state file (tests stop the process there).
    void SetWriteHookForTests(AtomicFile::StepHook hook) { m_WriteHook = std::move(hook); }

    // Reads the state file (a missing file is an empty state; a corrupt one is reported and
    // replaced at the next write) and queues every unfinished transaction for delivery. A file
    // cut short or naming products the catalogue does not sell is reported (false) and kept.
    bool Start(std::string& error);

    const std::vector<Product>& Catalogue() const { return m_Catalogue; }
    const Product* Find(const std::string& productId) const;
    bool IsOwned(const std::string& productId) const;
    const State& CurrentState() const { return m_State; }

    void AddPayment(const std::string& productId);
    void RestoreCompletedTransactions();
    // Forgets an unfinished transaction; false when it is not unfinished (already finished, or
    // a restored one, which is never kept).
    bool FinishTransaction(uint64_t transactionId, std::string& error);

    // One turn of the queue: deferred payments count down a frame; the others are answered.
    void Serve();
    bool HasWork() const { return !m_Payments.empty() || !m_Deliveries.empty() || m_RestorePending; }

private:
    struct Payment
    {
        std::string productId;
        Outcome outcome;
    };
    bool Save(std::string& error);
    bool CheckStateNames(const std::string& bytes, std::string& error) const;
    void Charge(const Payment& payment);
    void Stop(Step step);

    std::string m_Path;
    std::vector<Product> m_Catalogue;
    State m_State;
    Script m_Script;
    Observer* m_Observer = nullptr;
    StepHook m_StepHook;
    AtomicFile::StepHook m_WriteHook;
    std::vector<Payment> m_Payments;
    std::vector<Delivery> m_Deliveries;
    bool m_RestorePending = false;
    uint64_t m_FirstCharge = 0;
};
} // namespace Quarn::StoreKit
