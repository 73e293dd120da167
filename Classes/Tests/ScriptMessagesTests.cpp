/*
 * Checks the path of a script message from being queued on some thread, through a pass of
 * SendQueued, to the receiver that answers whether object and method were found. Most queue tests
 * deliver into a recording receiver, whose callback queues further messages in the middle of a
 * pass to pin down which pass they belong to. The remaining tests cover the argument value that
 * travels with a message: its deep copies, its conversion into another object model with a nesting
 * limit, and the native receiver's lookup by name.
 */
#include "Classes/Quarn/ScriptMessages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Quarn;

ScriptMessage Message(const std::string& object, const std::string& method, const std::string& text)
{
    return {object, method, ScriptMessageArgument::String(text.c_str(), static_cast<int32_t>(text.size()))};
}

// Stands in for the scripts. The object "missing" and the method "Nothing" select the two failure
// results, and any other message is recorded as "object.method(text)".
struct Recording : IScriptMessageReceiver
{
    std::vector<std::string> seen;
    std::function<void(const std::string&)> onDeliver;
    Result Deliver(const std::string& object, const std::string& method, const ScriptMessageArgument& a) override
    {
        if (object == "missing")
            return kObjectNotFound;
        if (method == "Nothing")
            return kNoReceiver;
        // StringData may be null, and building a std::string from a null pointer is undefined, so
        // null is recorded as empty text.
        const std::string text = a.StringData() ? a.StringData() : "";
        seen.push_back(object + "." + method + "(" + text + ")");
        // Runs inside the delivery and after the message was recorded, so whatever the callback
        // queues appears behind it in seen.
        if (onDeliver)
            onDeliver(text);
        return kDelivered;
    }
};

TEST(ScriptMessages, DeliversInOrderAndReportsMissingObjectsAndReceivers)
{
    ScriptMessageQueue queue;
    queue.Queue(Message("Board", "OnAd", "1"));
    queue.Queue(Message("missing", "OnAd", "2"));
    queue.Queue(Message("Board", "Nothing", "3"));
    // The queue hands the name on with its slash; resolving "/Board" is the receiver's business.
    queue.Queue(Message("/Board", "OnAd", "4"));
    Recording r;
    ::testing::internal::CaptureStdout();
    queue.SendQueued(r);
    const std::string out = ::testing::internal::GetCapturedStdout();
    // The two failed messages do not end the pass: message 4 still arrives after 2 and 3 were
    // reported.
    EXPECT_EQ(r.seen, (std::vector<std::string>{"Board.OnAd(1)", "/Board.OnAd(4)"}));
    EXPECT_EQ(out, "SendMessage: object missing not found!\n"
                   "SendMessage: object Board does not have receiver for function Nothing!\n");
    EXPECT_EQ(queue.PendingCount(), 0u);
    r.seen.clear();
    queue.SendQueued(r);
    EXPECT_TRUE(r.seen.empty()); // a frame empties the queue
}

TEST(ScriptMessages, AnswerQueuedOnTheMainThreadDuringDeliveryArrivesInTheSamePass)
{
    ScriptMessageQueue queue;
    Recording r;
    // Only "ask" triggers an answer. Replying to every text would queue a new message for each
    // delivery, and a pass that also takes in new messages would never end.
    r.onDeliver = [&](const std::string& text) {
        if (text == "ask")
            queue.Queue(Message("Board", "OnAnswer", "reply"));
    };
    queue.Queue(Message("Board", "OnAsk", "ask"));
    queue.SendQueued(r);
    EXPECT_EQ(r.seen, (std::vector<std::string>{"Board.OnAsk(ask)", "Board.OnAnswer(reply)"}));
}

TEST(ScriptMessages, OtherThreadsNeverWaitForADeliveryAndTheirMessageComesNextFrame)
{
    ScriptMessageQueue queue;
    Recording r;
    bool queuedWithoutWaiting = false;
    r.onDeliver = [&](const std::string& text) {
        if (text != "first")
            return;
        // The script is still running: a plugin thread answers now. Holding the queue's lock
        // over the delivery would block it until the scripts return (here: forever).
        auto done = std::async(std::launch::async, [&] { queue.Queue(Message("Board", "OnLate", "late")); });
        // The wait is bounded, but the future from std::async also waits for its task when it is
        // destroyed at the end of this callback. A queue that blocked the thread would therefore
        // hang the test, not just fail it.
        queuedWithoutWaiting = done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    };
    queue.Queue(Message("Board", "OnFirst", "first"));
    queue.SendQueued(r);
    ASSERT_TRUE(queuedWithoutWaiting);
    // The late message was already queued when the first pass ended, yet it must not be in it:
    // another thread's message waits for the next call.
    EXPECT_EQ(r.seen, (std::vector<std::string>{"Board.OnFirst(first)"}));
    queue.SendQueued(r);
    EXPECT_EQ(r.seen.back(), "Board.OnLate(late)");
}

TEST(ScriptMessages, ManyThreadsQueueEveryMessageOnce)
{
    ScriptMessageQueue queue;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&queue, t] {
            for (int i = 0; i < 250; ++i)
                queue.Queue(Message("Board", "OnCount", std::to_string(t)));
        });
    Recording r;
    // 4 threads times 250 messages make 1000. A lost message would keep this loop running forever,
    // so a hang here means a loss.
    while (r.seen.size() < 1000)
        queue.SendQueued(r); // delivering while the threads still queue
    for (auto& th : threads)
        th.join();
    // With all threads joined, one more pass brings out any message that was queued twice, which
    // would raise the count above 1000.
    queue.SendQueued(r);
    EXPECT_EQ(r.seen.size(), 1000u);
}

TEST(ScriptMessages, RefusesMethodNamesThatAreNotIdentifiers)
{
    const std::pair<const char*, bool> cases[] = {
        {"OnAdLoaded", true}, {"_x9", true}, {"", false}, {".ctor", false}, {"9a", false}, {"A B", false}, {"Get<T>", false},
    };
    for (auto [name, ok] : cases)
    {
        ScriptMessageQueue queue;
        EXPECT_EQ(queue.Queue(Message("Board", name, "")), ok) << name;
        // A refused message must leave no trace in the queue, so the count is checked along with
        // the return value.
        EXPECT_EQ(queue.PendingCount(), ok ? 1u : 0u) << name;
    }
}

// Renders the converted argument as text: "i:5", "f:1.5", "s:'x'", "[..]", "null".
struct TextConverter
{
    using Object = std::string;
    Object Null() { return "null"; }
    Object Integer(int32_t v) { return "i:" + std::to_string(v); }
    Object Float(float v) { return "f:" + std::to_string(v).substr(0, 3); }
    Object String(const char* s, int32_t n) { return "s:'" + std::string(s, static_cast<size_t>(n)) + "'"; }
    Object Array(int32_t) { return "[]"; }
    // Inserts before the closing bracket: "[]" becomes "[f:1.5]", then "[f:1.5;s:'']". The index
    // only decides about the separator, so elements must come in ascending order.
    void SetElement(Object& a, int32_t i, Object v) { a.insert(a.size() - 1, (i ? ";" : "") + v); } // set in order
};

TEST(ScriptMessages, ConversionStopsAtTenNestedLevels)
{
    // Eleven levels: ten arrays, the innermost holding an integer at level 11.
    ScriptMessageArgument v = ScriptMessageArgument::Integer(7);
    for (int level = 0; level < 10; ++level)
    {
        // Each pass wraps the previous value in a new one-element array, so after ten passes v is
        // the outermost array.
        ScriptMessageArgument a = ScriptMessageArgument::Array(1);
        a.Element(0) = v;
        v = a;
    }
    TextConverter c;
    // The outermost array is level 1, so the integer at level 11 is replaced by null. Starting one
    // array further in puts the same integer at level 10, where it is still converted.
    EXPECT_EQ(ConvertScriptMessageArgument(v, c), std::string(10, '[') + "null" + std::string(10, ']'));
    EXPECT_EQ(ConvertScriptMessageArgument(v.Element(0), c), std::string(9, '[') + "i:7" + std::string(9, ']'));

    // The third element is never assigned and has to convert to null.
    ScriptMessageArgument mixed = ScriptMessageArgument::Array(3);
    mixed.Element(0) = ScriptMessageArgument::Float(1.5f);
    mixed.Element(1) = ScriptMessageArgument::String(nullptr, 0);
    EXPECT_EQ(ConvertScriptMessageArgument(mixed, c), "[f:1.5;s:'';null]");
}

TEST(ScriptMessages, ArgumentsCopyDeeplyAndSurviveAssigningTheirOwnElement)
{
    ScriptMessageArgument outer = ScriptMessageArgument::Array(2);
    outer.Element(0) = ScriptMessageArgument::String("abc", 3);
    outer.Element(1) = ScriptMessageArgument::Array(1);
    outer.Element(1).Element(0) = ScriptMessageArgument::String("deep", 4);
    ScriptMessageArgument copy = outer;
    // Overwriting an element of the original must not show in the copy made before it.
    outer.Element(0) = ScriptMessageArgument::Integer(1);
    EXPECT_STREQ(copy.Element(0).StringData(), "abc");
    EXPECT_STREQ(copy.Element(1).Element(0).StringData(), "deep");
    copy = copy.Element(1); // the source lives inside the target
    ASSERT_EQ(copy.GetType(), ScriptMessageArgument::kArray);
    EXPECT_STREQ(copy.Element(0).StringData(), "deep");
    const ScriptMessageArgument text = ScriptMessageArgument::String("x", 1);
    // Reading a string as a number gives -1, not 0.
    EXPECT_EQ(text.IntegerValue(), -1);
    EXPECT_EQ(text.FloatValue(), -1.0f);
}

TEST(ScriptMessages, NativeReceiverFindsObjectsByNameWithOrWithoutRootSlash)
{
    NativeScriptMessageReceiver r;
    std::vector<std::string> got;
    // A lambda without captures can be passed as a plain function, so the vector reaches it
    // through the user pointer given as the last argument. It must outlive the deliveries.
    r.Register("Store", "OnPurchase", [](void* u, const ScriptMessageArgument& a) { static_cast<std::vector<std::string>*>(u)->push_back(a.StringData()); }, &got);
    const ScriptMessageArgument a = ScriptMessageArgument::String("gems", 4);
    EXPECT_EQ(r.Deliver("Store", "OnPurchase", a), IScriptMessageReceiver::kDelivered);
    EXPECT_EQ(r.Deliver("/Store", "OnPurchase", a), IScriptMessageReceiver::kDelivered);
    // A known object without the method and an unknown object give different results, which the
    // queue needs for its two messages.
    EXPECT_EQ(r.Deliver("Store", "OnRefund", a), IScriptMessageReceiver::kNoReceiver);
    EXPECT_EQ(r.Deliver("Shop", "OnPurchase", a), IScriptMessageReceiver::kObjectNotFound);
    EXPECT_EQ(got, (std::vector<std::string>{"gems", "gems"}));
}
} // namespace
