// The store kit's texts: its catalogue (from the bundle), its state file (in the data home) and
// the test script that decides its answers. All three are line texts; every reader checks each
// line and refuses the whole text on the first bad one, naming it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace Quarn::StoreKit
{
// Catalogue: one product per line, "<id> consumable|one-time <price text>"; empty lines and
// lines starting with '#' are skipped. Ids are 1-64 characters of [A-Za-z0-9._-], each once.
struct Product
{
    std::string id;
    bool oneTime = false;
    std::string price;
};
bool ReadCatalogue(const std::string& text, std::vector<Product>& products, std::string& error);

// State: "storekit-state 1", then "next <id>", then any "owned <product>" and
// "unfinished <transaction id> <product>" lines.
struct Transaction
{
    uint64_t id = 0;
    std::string productId;
};
struct State
{
    uint64_t nextTransaction = 1;
    std::vector<std::string> owned;          // one-time products bought, in order of purchase
    std::vector<Transaction> unfinished;     // charged, not yet finished by the game
};
std::string WriteState(const State& state);
bool ReadState(const std::string& text, State& state, std::string& error);

// Script: the answers to the next purchases in order, one per line:
//   [defer <frames>] [duplicate] success | cancel | failure <error text>
// and lines of their own:
//   stop charged|finishing|finished   the process stops at that step of the first purchase
//                                     charged after the script is set
//   restore-failure <error text>      the next restore fails with that text
// A purchase with no scripted answer succeeds at once.
enum class Answer
{
    kSuccess,
    kCancel,
    kFailure,
};
struct Outcome
{
    Answer answer = Answer::kSuccess;
    std::string error;
    int deferFrames = 0;
    bool duplicate = false;
};
enum class Step
{
    kNone,
    kCharged,   // the charge and the unfinished transaction are in the state file
    kFinishing, // the game asked to finish (it has stored the reward); the file still lists it
    kFinished,  // the state file no longer lists the transaction
};
struct Script
{
    std::deque<Outcome> outcomes;
    Step stopAt = Step::kNone;
    std::deque<std::string> restoreFailures;
};
bool ReadScript(const std::string& text, Script& script, std::string& error);

constexpr int kMaxDeferFrames = 100000;
constexpr size_t kMaxLines = 10000;
bool IsProductId(const std::string& id);
} // namespace Quarn::StoreKit
