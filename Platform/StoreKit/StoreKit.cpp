#include "Platform/StoreKit/StoreKit.h"

#include <algorithm>
#include <csignal>
#include <cstdio>

namespace Quarn::StoreKit
{
const char kCancelledText[] = "The purchase was cancelled";
const char kUnknownProductText[] = "The product is not available in the store";
const char kBusyRestoreText[] = "A restore is already under way";

Kit::Kit(std::string statePath, std::vector<Product> catalogue) : m_Path(std::move(statePath)), m_Catalogue(std::move(catalogue))
{
    m_StepHook = [this](Step step, uint64_t transaction) {
        if (step != Step::kNone && step == m_Script.stopAt && transaction == m_FirstCharge)
            Stop(step);
    };
}

void Kit::Stop(Step step)
{
    std::fprintf(stdout, "store kit: stopped at step %d\n", static_cast<int>(step));
    std::fflush(stdout);
    std::raise(SIGKILL);
}

bool Kit::Start(std::string& error)
{
    m_State = State();
    std::string bytes;
    bool missing = false;
    bool ok = true;
    if (!AtomicFile::ReadWhole(m_Path, bytes, missing))
    {
        if (!missing)
        {
            error = "cannot read the store kit's state file '" + m_Path + "'";
            ok = false;
        }
    }
    else if (!ReadState(bytes, m_State, error))
    {
        error = "the store kit's state file '" + m_Path + "' is corrupt (" + error + ")";
        m_State = State();
        ok = false;
    }
    else
        ok = CheckStateNames(bytes, error);
    for (const Transaction& t : m_State.unfinished)
    {
        Delivery d;
        d.transactionId = t.id;
        d.productId = t.productId;
        if (const Product* p = Find(t.productId))
            d.price = p->price;
        m_Deliveries.push_back(std::move(d));
    }
    return ok;
}

// The state file is always written whole, each line ending with its newline, and names only
// products of the catalogue. A file without its last newline was cut; a name the catalogue
// does not sell may be a cut one: a purchase the player made would then not be owned. Both
// are reported; the state is kept as read.
bool Kit::CheckStateNames(const std::string& bytes, std::string& error) const
{
    std::string unknown;
    auto note = [&](const std::string& id) {
        if (!Find(id) && unknown.find("'" + id + "'") == std::string::npos)
            unknown += (unknown.empty() ? "" : ", ") + ("'" + id + "'");
    };
    for (const std::string& id : m_State.owned)
        note(id);
    for (const Transaction& t : m_State.unfinished)
        note(t.productId);
    const bool cut = !bytes.empty() && bytes.back() != '\n';
    if (!cut && unknown.empty())
        return true;
    error = "the store kit's state file '" + m_Path + "'";
    if (cut)
        error += " was cut short (its last line has no end)";
    if (!unknown.empty())
        error += std::string(cut ? " and" : "") + " names products the catalogue does not sell: " + unknown;
    return false;
}

const Product* Kit::Find(const std::string& productId) const
{
    for (const Product& p : m_Catalogue)
        if (p.id == productId)
            return &p;
    return nullptr;
}

bool Kit::IsOwned(const std::string& productId) const
{
    return std::find(m_State.owned.begin(), m_State.owned.end(), productId) != m_State.owned.end();
}

void Kit::AddPayment(const std::string& productId)
{
    Payment p;
    p.productId = productId;
    if (!m_Script.outcomes.empty())
    {
        p.outcome = m_Script.outcomes.front();
        m_Script.outcomes.pop_front();
    }
    m_Payments.push_back(std::move(p));
}

void Kit::RestoreCompletedTransactions()
{
    if (m_RestorePending)
    {
        if (m_Observer)
            m_Observer->RestoreFailed(kBusyRestoreText);
        return;
    }
    m_RestorePending = true;
}

bool Kit::Save(std::string& error)
{
    const std::string text = WriteState(m_State);
    return AtomicFile::Write(m_Path, text.data(), text.size(), m_WriteHook, error);
}

void Kit::Charge(const Payment& payment)
{
    const Product* product = Find(payment.productId);
    if (!product)
    {
        if (m_Observer)
            m_Observer->PurchaseFailed(payment.productId, kUnknownProductText);
        return;
    }
    State before = m_State;
    Delivery d;
    d.transactionId = m_State.nextTransaction++;
    d.productId = product->id;
    d.price = product->price;
    if (product->oneTime && IsOwned(product->id))
    {
        // As the device does: a one-time product bought again is restored free, never charged
        // twice; like every restored transaction it is not kept unfinished.
        d.restored = true;
        std::string error;
        if (!Save(error))
        {
            m_State = std::move(before);
            if (m_Observer)
                m_Observer->PurchaseFailed(payment.productId, "The store could not record the restore: " + error);
            return;
        }
        if (m_Observer)
            m_Observer->Purchased(d);
        return;
    }
    m_State.unfinished.push_back({d.transactionId, d.productId});
    if (product->oneTime)
        m_State.owned.push_back(product->id);
    std::string error;
    if (!Save(error))
    {
        // Nothing is charged that could not be kept.
        m_State = std::move(before);
        if (m_Observer)
            m_Observer->PurchaseFailed(payment.productId, "The store could not record the purchase: " + error);
        return;
    }
    if (m_FirstCharge == 0)
        m_FirstCharge = d.transactionId;
    m_StepHook(Step::kCharged, d.transactionId);
    if (!m_Observer)
        return;
    m_Observer->Purchased(d);
    if (payment.outcome.duplicate)
        m_Observer->Purchased(d);
}

bool Kit::FinishTransaction(uint64_t transactionId, std::string& error)
{
    auto it = std::find_if(m_State.unfinished.begin(), m_State.unfinished.end(), [&](const Transaction& t) { return t.id == transactionId; });
    if (it == m_State.unfinished.end())
    {
        error = "no unfinished transaction " + std::to_string(transactionId);
        return false;
    }
    m_StepHook(Step::kFinishing, transactionId);
    const Transaction kept = *it;
    m_State.unfinished.erase(it);
    if (!Save(error))
    {
        // Still unfinished on disk: it comes again at the next start.
        m_State.unfinished.push_back(kept);
        return false;
    }
    m_StepHook(Step::kFinished, transactionId);
    return true;
}

void Kit::Serve()
{
    // What an answer queues is served at the next turn.
    std::vector<Delivery> deliveries;
    deliveries.swap(m_Deliveries);
    for (const Delivery& d : deliveries)
        if (m_Observer)
            m_Observer->Purchased(d);

    std::vector<Payment> payments;
    payments.swap(m_Payments);
    for (Payment& p : payments)
    {
        if (p.outcome.deferFrames > 0)
        {
            --p.outcome.deferFrames;
            m_Payments.push_back(std::move(p));
            continue;
        }
        switch (p.outcome.answer)
        {
        case Answer::kSuccess: Charge(p); break;
        case Answer::kCancel:
            if (m_Observer)
                m_Observer->PurchaseFailed(p.productId, kCancelledText);
            break;
        case Answer::kFailure:
            if (m_Observer)
                m_Observer->PurchaseFailed(p.productId, p.outcome.error);
            break;
        }
    }

    if (m_RestorePending)
    {
        m_RestorePending = false;
        if (!m_Script.restoreFailures.empty())
        {
            const std::string error = m_Script.restoreFailures.front();
            m_Script.restoreFailures.pop_front();
            if (m_Observer)
                m_Observer->RestoreFailed(error);
            return;
        }
        // Restored transactions get ids of their own; they are never kept unfinished.
        std::vector<Delivery> restored;
        for (const Product& p : m_Catalogue)
            if (p.oneTime && IsOwned(p.id))
            {
                Delivery d;
                d.transactionId = m_State.nextTransaction++;
                d.productId = p.id;
                d.price = p.price;
                d.restored = true;
                restored.push_back(std::move(d));
            }
        std::string error;
        if (!restored.empty() && !Save(error))
        {
            if (m_Observer)
                m_Observer->RestoreFailed("The store could not record the restore: " + error);
            return;
        }
        if (m_Observer)
        {
            for (const Delivery& d : restored)
                m_Observer->Purchased(d);
            m_Observer->RestoreCompleted();
        }
    }
}
} // namespace Quarn::StoreKit
