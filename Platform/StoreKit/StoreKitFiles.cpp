#include "Platform/StoreKit/StoreKitFiles.h"

#include <algorithm>
#include <charconv>

namespace Quarn::StoreKit
{
namespace
{
// Splits into lines (a final line without its newline counts); a '\r' before the newline goes.
bool Lines(const std::string& text, std::vector<std::string>& lines, std::string& error)
{
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        if (lines.size() > kMaxLines)
        {
            error = "more than " + std::to_string(kMaxLines) + " lines";
            return false;
        }
        start = end + 1;
    }
    return true;
}

// The first word and the rest after one space.
void Split(const std::string& line, std::string& word, std::string& rest)
{
    const size_t space = line.find(' ');
    word = line.substr(0, space);
    rest = space == std::string::npos ? std::string() : line.substr(space + 1);
}

bool Number(const std::string& text, uint64_t max, uint64_t& value)
{
    if (text.empty() || text.size() > 20)
        return false;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && p == end && value <= max;
}

bool HasControl(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

std::string At(size_t line) { return "line " + std::to_string(line + 1) + ": "; }
} // namespace

bool IsProductId(const std::string& id)
{
    if (id.empty() || id.size() > 64)
        return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    });
}

bool ReadCatalogue(const std::string& text, std::vector<Product>& products, std::string& error)
{
    products.clear();
    std::vector<std::string> lines;
    if (!Lines(text, lines, error))
        return false;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const std::string& line = lines[i];
        if (line.empty() || line[0] == '#')
            continue;
        Product p;
        std::string kind, rest;
        Split(line, p.id, rest);
        Split(rest, kind, p.price);
        if (!IsProductId(p.id))
            return error = At(i) + "not a product id", false;
        if (kind != "consumable" && kind != "one-time")
            return error = At(i) + "the kind is neither consumable nor one-time", false;
        if (p.price.empty() || HasControl(p.price))
            return error = At(i) + "no price text", false;
        for (const Product& q : products)
            if (q.id == p.id)
                return error = At(i) + "the product " + p.id + " is listed twice", false;
        p.oneTime = kind == "one-time";
        products.push_back(std::move(p));
    }
    return true;
}

static const char kStateHeader[] = "storekit-state 1";

std::string WriteState(const State& state)
{
    // Appended in place: gcc 12 reports a false out-of-bounds copy in the moves that chained
    // operator+ inlines here.
    std::string text(kStateHeader);
    text += "\nnext ";
    text += std::to_string(state.nextTransaction);
    text += '\n';
    for (const std::string& p : state.owned)
        text += "owned " + p + "\n";
    for (const Transaction& t : state.unfinished)
        text += "unfinished " + std::to_string(t.id) + " " + t.productId + "\n";
    return text;
}

bool ReadState(const std::string& text, State& state, std::string& error)
{
    state = State();
    std::vector<std::string> lines;
    if (!Lines(text, lines, error))
        return false;
    if (lines.size() < 2 || lines[0] != kStateHeader)
        return error = "not a store kit state file of version 1", false;
    std::string word, rest;
    Split(lines[1], word, rest);
    // Transaction ids stay below 2^53 so that scripts read them as exact numbers too.
    const uint64_t maxId = uint64_t(1) << 53;
    if (word != "next" || !Number(rest, maxId, state.nextTransaction) || state.nextTransaction == 0)
        return error = At(1) + "no next transaction id", false;
    for (size_t i = 2; i < lines.size(); ++i)
    {
        Split(lines[i], word, rest);
        if (word == "owned" && IsProductId(rest))
        {
            if (std::find(state.owned.begin(), state.owned.end(), rest) == state.owned.end())
                state.owned.push_back(rest);
            continue;
        }
        std::string id, product;
        Split(rest, id, product);
        Transaction t;
        if (word != "unfinished" || !Number(id, maxId, t.id) || t.id == 0 || t.id >= state.nextTransaction || !IsProductId(product))
            return error = At(i) + "neither an owned product nor an unfinished transaction", false;
        for (const Transaction& u : state.unfinished)
            if (u.id == t.id)
                return error = At(i) + "the transaction " + id + " is listed twice", false;
        t.productId = product;
        state.unfinished.push_back(std::move(t));
    }
    return true;
}

bool ReadScript(const std::string& text, Script& script, std::string& error)
{
    script = Script();
    std::vector<std::string> lines;
    if (!Lines(text, lines, error))
        return false;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        std::string line = lines[i], word, rest;
        if (line.empty() || line[0] == '#')
            continue;
        Split(line, word, rest);
        if (word == "stop")
        {
            if (rest == "charged")
                script.stopAt = Step::kCharged;
            else if (rest == "finishing")
                script.stopAt = Step::kFinishing;
            else if (rest == "finished")
                script.stopAt = Step::kFinished;
            else
                return error = At(i) + "no such step: " + rest, false;
            continue;
        }
        if (word == "restore-failure")
        {
            if (rest.empty() || HasControl(rest))
                return error = At(i) + "a restore failure needs its error text", false;
            script.restoreFailures.push_back(rest);
            continue;
        }
        Outcome o;
        if (word == "defer")
        {
            std::string frames;
            Split(rest, frames, line);
            uint64_t n = 0;
            if (!Number(frames, kMaxDeferFrames, n))
                return error = At(i) + "defer needs a frame count up to " + std::to_string(kMaxDeferFrames), false;
            o.deferFrames = static_cast<int>(n);
            Split(line, word, rest);
        }
        if (word == "duplicate")
        {
            o.duplicate = true;
            line = rest;
            Split(line, word, rest);
        }
        if (word == "success" && rest.empty())
            o.answer = Answer::kSuccess;
        else if (word == "cancel" && rest.empty())
            o.answer = Answer::kCancel;
        else if (word == "failure" && !rest.empty() && !HasControl(rest))
        {
            o.answer = Answer::kFailure;
            o.error = rest;
        }
        else
            return error = At(i) + "not an answer: " + lines[i], false;
        if (o.duplicate && o.answer != Answer::kSuccess)
            return error = At(i) + "only a success can be delivered twice", false;
        script.outcomes.push_back(std::move(o));
    }
    return true;
}
} // namespace Quarn::StoreKit
