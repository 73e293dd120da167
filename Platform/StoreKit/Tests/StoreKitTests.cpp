#include "Platform/StoreKit/StoreKit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using namespace Quarn::StoreKit;

const char kCatalogue[] = "# test catalogue\n"
                          "upgrade.a one-time $2.99\n"
                          "upgrade.b one-time $1.99\n"
                          "coins.small consumable $0.99\n";

std::vector<Product> Catalogue()
{
    std::vector<Product> products;
    std::string error;
    EXPECT_TRUE(ReadCatalogue(kCatalogue, products, error)) << error;
    return products;
}

// Records each answer as one line.
struct Recorder : Observer
{
    std::vector<std::string> lines;
    void Purchased(const Delivery& d) override
    {
        lines.push_back((d.restored ? "restored " : "purchased ") + std::to_string(d.transactionId) + " " + d.productId + " " + d.price);
    }
    void PurchaseFailed(const std::string& productId, const std::string& error) override { lines.push_back("failed " + productId + ": " + error); }
    void RestoreCompleted() override { lines.push_back("restore completed"); }
    void RestoreFailed(const std::string& error) override { lines.push_back("restore failed: " + error); }
    std::string All() const
    {
        std::string all;
        for (const std::string& l : lines)
            all += l + "|";
        return all;
    }
};

class StoreKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/storekit-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        m_Path = m_Folder + "/kit/state";
    }
    void TearDown() override { std::system(("rm -rf '" + m_Folder + "'").c_str()); }

    std::unique_ptr<Kit> MakeKit(const std::string& script = std::string())
    {
        auto kit = std::make_unique<Kit>(m_Path, Catalogue());
        kit->SetObserver(&recorder);
        Script s;
        std::string error;
        EXPECT_TRUE(ReadScript(script, s, error)) << error;
        kit->SetScript(std::move(s));
        EXPECT_TRUE(kit->Start(error)) << error;
        return kit;
    }

    State FileState()
    {
        std::ifstream in(m_Path);
        std::stringstream text;
        text << in.rdbuf();
        State state;
        std::string error;
        EXPECT_TRUE(ReadState(text.str(), state, error)) << error << " in <" << text.str() << ">";
        return state;
    }

    std::string m_Folder, m_Path;
    Recorder recorder;
};

struct OutcomeCase
{
    const char* script;
    const char* product;
    const char* answers;     // the observer's lines after one turn
    size_t unfinished;       // in the state file afterwards
    bool owned;
};

TEST_F(StoreKitTest, EachScriptedOutcomeIsAnsweredOnTheNextTurn)
{
    const OutcomeCase cases[] = {
        {"", "coins.small", "purchased 1 coins.small $0.99|", 1, false},
        {"success", "upgrade.a", "purchased 1 upgrade.a $2.99|", 1, true},
        {"cancel", "upgrade.a", "failed upgrade.a: The purchase was cancelled|", 0, false},
        {"failure Cannot connect to the store", "coins.small", "failed coins.small: Cannot connect to the store|", 0, false},
        {"duplicate success", "coins.small", "purchased 1 coins.small $0.99|purchased 1 coins.small $0.99|", 1, false},
        {"", "coins.none", "failed coins.none: The product is not available in the store|", 0, false},
    };
    for (const OutcomeCase& c : cases)
    {
        SCOPED_TRACE(c.script + std::string(" / ") + c.product);
        std::system(("rm -rf '" + m_Folder + "/kit'").c_str());
        recorder.lines.clear();
        auto kit = MakeKit(c.script);
        kit->AddPayment(c.product);
        EXPECT_EQ("", recorder.All()) << "nothing before the queue turns";
        kit->Serve();
        EXPECT_EQ(c.answers, recorder.All());
        EXPECT_EQ(c.owned, kit->IsOwned(c.product));
        if (c.unfinished)
        {
            State s = FileState();
            EXPECT_EQ(c.unfinished, s.unfinished.size());
            EXPECT_EQ(2u, s.nextTransaction);
            EXPECT_EQ(c.owned ? 1u : 0u, s.owned.size());
        }
        else
            EXPECT_NE(0, access(m_Path.c_str(), F_OK)) << "no charge, no file";
        EXPECT_FALSE(kit->HasWork());
    }
}

TEST_F(StoreKitTest, ADeferredPaymentWaitsItsFramesAndOthersPassIt)
{
    auto kit = MakeKit("defer 2 success\nsuccess\n");
    kit->AddPayment("upgrade.b");
    kit->AddPayment("coins.small");
    kit->Serve();
    EXPECT_EQ("purchased 1 coins.small $0.99|", recorder.All());
    kit->Serve();
    EXPECT_TRUE(kit->HasWork());
    kit->Serve();
    EXPECT_EQ("purchased 1 coins.small $0.99|purchased 2 upgrade.b $1.99|", recorder.All());
    EXPECT_FALSE(kit->HasWork());
}

TEST_F(StoreKitTest, AnUnfinishedTransactionComesAgainAtEachStartUntilFinished)
{
    {
        auto kit = MakeKit();
        kit->AddPayment("coins.small");
        kit->AddPayment("upgrade.a");
        kit->Serve();
        std::string error;
        EXPECT_TRUE(kit->FinishTransaction(2, error)) << error;
        EXPECT_FALSE(kit->FinishTransaction(2, error)) << "finished once";
    }
    for (int start = 0; start < 2; ++start)
    {
        recorder.lines.clear();
        auto kit = MakeKit();
        EXPECT_TRUE(kit->IsOwned("upgrade.a")) << "ownership kept";
        kit->Serve();
        EXPECT_EQ("purchased 1 coins.small $0.99|", recorder.All()) << "start " << start;
    }
    {
        auto kit = MakeKit();
        std::string error;
        EXPECT_TRUE(kit->FinishTransaction(1, error)) << error;
        kit->AddPayment("coins.small");
        kit->Serve();
    }
    recorder.lines.clear();
    auto kit = MakeKit();
    kit->Serve();
    EXPECT_EQ("purchased 3 coins.small $0.99|", recorder.All()) << "only the new one, with a new id";
}

TEST_F(StoreKitTest, ARestoreDeliversEachOwnedOneTimeProductThenCompletes)
{
    auto kit = MakeKit("success\nsuccess\nsuccess\nrestore-failure The store is not reachable\n");
    kit->RestoreCompletedTransactions();
    kit->Serve();
    EXPECT_EQ("restore failed: The store is not reachable|", recorder.All());
    recorder.lines.clear();
    kit->RestoreCompletedTransactions();
    kit->Serve();
    EXPECT_EQ("restore completed|", recorder.All()) << "nothing owned";
    kit->AddPayment("upgrade.b");
    kit->AddPayment("coins.small");
    kit->AddPayment("upgrade.a");
    kit->Serve();
    recorder.lines.clear();
    kit->RestoreCompletedTransactions();
    kit->RestoreCompletedTransactions();
    kit->Serve();
    EXPECT_EQ("restore failed: A restore is already under way|restored 4 upgrade.a $2.99|restored 5 upgrade.b $1.99|restore completed|", recorder.All());
    std::string error;
    EXPECT_FALSE(kit->FinishTransaction(4, error)) << "a restored transaction is never kept";
    EXPECT_EQ(3u, FileState().unfinished.size());
}

// A one-time product the kit already owns is restored free when it is bought again: no second
// charge, nothing kept unfinished; a consumable is charged each time.
TEST_F(StoreKitTest, BuyingAnOwnedOneTimeProductAgainRestoresItFree)
{
    auto kit = MakeKit();
    kit->AddPayment("upgrade.a");
    kit->Serve();
    kit->AddPayment("upgrade.a");
    kit->AddPayment("coins.small");
    kit->AddPayment("coins.small");
    kit->Serve();
    EXPECT_EQ("purchased 1 upgrade.a $2.99|restored 2 upgrade.a $2.99|purchased 3 coins.small $0.99|purchased 4 coins.small $0.99|",
              recorder.All());
    State s = FileState();
    ASSERT_EQ(3u, s.unfinished.size()) << "the first charge and the two packs";
    EXPECT_EQ(1u, s.unfinished[0].id);
    EXPECT_EQ(1u, s.owned.size());
    EXPECT_EQ(5u, s.nextTransaction);
    std::string error;
    EXPECT_FALSE(kit->FinishTransaction(2, error)) << "the restored one is not kept";
}

// A child process writes the state file and stops at one step; the file is whole afterwards.
struct StopCase
{
    const char* script;
    int writeStep;            // -1: none; else the AtomicFile step at which the child exits
    bool finish;              // the child finishes transaction 1 after its purchase
    bool killed;              // stopped by the kit itself (SIGKILL)
    size_t unfinished;        // in the file afterwards
};

TEST_F(StoreKitTest, TheStateFileIsWholeWhereverTheProcessStops)
{
    const StopCase cases[] = {
        {"", AtomicFile::kTempWritten, false, false, 0},
        {"", AtomicFile::kRenamed, false, false, 1},
        {"stop charged", -1, false, true, 1},
        {"stop finishing", -1, true, true, 1},
        {"stop finished", -1, true, true, 0},
    };
    for (const StopCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.script) + " step " + std::to_string(c.writeStep));
        std::system(("rm -rf '" + m_Folder + "/kit'").c_str());
        {
            // The file before: one owned product, nothing unfinished.
            auto kit = MakeKit();
            kit->AddPayment("upgrade.a");
            kit->Serve();
            std::string error;
            ASSERT_TRUE(kit->FinishTransaction(1, error)) << error;
        }
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            Recorder quiet;
            Kit kit(m_Path, Catalogue());
            kit.SetObserver(&quiet);
            Script s;
            std::string error;
            ReadScript(c.script, s, error);
            kit.SetScript(std::move(s));
            kit.Start(error);
            const int step = c.writeStep;
            kit.SetWriteHookForTests([step](AtomicFile::Step at) {
                if (at == step)
                    _exit(7);
            });
            kit.AddPayment("coins.small");
            kit.Serve();
            if (c.finish)
                kit.FinishTransaction(2, error);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        if (c.killed)
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        else
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7);
        State s = FileState();
        EXPECT_EQ(c.unfinished, s.unfinished.size());
        EXPECT_EQ(std::vector<std::string>{"upgrade.a"}, s.owned);
        recorder.lines.clear();
        auto kit = MakeKit();
        kit->Serve();
        EXPECT_EQ(c.unfinished ? "purchased 2 coins.small $0.99|" : "", recorder.All()) << "delivered again at the next start";
    }
}

// A state file cut short, or naming a product the catalogue does not sell (a cut name), is
// reported; what it holds is kept.
TEST_F(StoreKitTest, ACutStateFileOrAnUnknownProductNameIsReported)
{
    struct Case
    {
        const char* text;
        bool reported;
        const char* says;
        size_t owned;
    };
    const Case cases[] = {
        {"storekit-state 1\nnext 3\nowned upgrade.a\n", false, "", 1},
        {"storekit-state 1\nnext 3\nowned upgrade.a\nowned upgr", true, "was cut short (its last line has no end) and names products the catalogue does not sell: 'upgr'", 2},
        {"storekit-state 1\nnext 3\nowned upgrade.a\nowned upgrade.b", true, "was cut short (its last line has no end)", 2},
        {"storekit-state 1\nnext 3\nowned upgrade.z\nunfinished 2 coins.big\n", true, "names products the catalogue does not sell: 'upgrade.z', 'coins.big'", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::system(("mkdir -p '" + m_Folder + "/kit'").c_str());
        {
            std::ofstream out(m_Path, std::ios::binary | std::ios::trunc);
            out << c.text;
        }
        Kit kit(m_Path, Catalogue());
        std::string error;
        EXPECT_EQ(!c.reported, kit.Start(error));
        EXPECT_NE(std::string::npos, error.find(c.says)) << error;
        if (c.reported)
            EXPECT_NE(std::string::npos, error.find(m_Path)) << "names the file: " << error;
        EXPECT_EQ(c.owned, kit.CurrentState().owned.size()) << "kept as read";
    }
}

TEST_F(StoreKitTest, ACorruptStateFileIsReportedAndReplaced)
{
    std::system(("mkdir -p '" + m_Folder + "/kit' && printf 'storekit-state 1\\nnext x\\n' > '" + m_Path + "'").c_str());
    Kit kit(m_Path, Catalogue());
    kit.SetObserver(&recorder);
    std::string error;
    EXPECT_FALSE(kit.Start(error));
    EXPECT_NE(std::string::npos, error.find("corrupt")) << error;
    kit.AddPayment("coins.small");
    kit.Serve();
    EXPECT_EQ("purchased 1 coins.small $0.99|", recorder.All());
    EXPECT_EQ(1u, FileState().unfinished.size());
}

TEST(StoreKitFiles, StateTextsRoundTripAndBadOnesAreRefused)
{
    State state;
    state.nextTransaction = 9;
    state.owned = {"upgrade.a"};
    state.unfinished = {{3, "coins.small"}, {8, "upgrade.a"}};
    State back;
    std::string error;
    ASSERT_TRUE(ReadState(WriteState(state), back, error)) << error;
    EXPECT_EQ(WriteState(state), WriteState(back));
    const char* bad[] = {
        "",
        "storekit-state 2\nnext 1\n",
        "storekit-state 1\n",
        "storekit-state 1\nnext 0\n",
        "storekit-state 1\nnext -1\n",
        "storekit-state 1\nnext 99999999999999999999\n",
        "storekit-state 1\nnext 5\nunfinished 5 coins.small\n",     // not below the next id
        "storekit-state 1\nnext 5\nunfinished 0 coins.small\n",
        "storekit-state 1\nnext 5\nunfinished 2 coins.small\nunfinished 2 coins.small\n",
        "storekit-state 1\nnext 5\nowned bad id\n",
        "storekit-state 1\nnext 5\nunfinished 2\n",
        "storekit-state 1\nnext 5\nspare line\n",
    };
    for (const char* text : bad)
        EXPECT_FALSE(ReadState(text, back, error)) << text;
}

TEST(StoreKitFiles, ScriptsAndCataloguesRefuseWhatTheyCannotMean)
{
    Script script;
    std::string error;
    ASSERT_TRUE(ReadScript("# answers\r\ndefer 3 duplicate success\nfailure No network\ncancel\nstop finishing\nrestore-failure Down\n", script, error))
        << error;
    ASSERT_EQ(3u, script.outcomes.size());
    EXPECT_EQ(3, script.outcomes[0].deferFrames);
    EXPECT_TRUE(script.outcomes[0].duplicate);
    EXPECT_EQ("No network", script.outcomes[1].error);
    EXPECT_EQ(Answer::kCancel, script.outcomes[2].answer);
    EXPECT_EQ(Step::kFinishing, script.stopAt);
    EXPECT_EQ(1u, script.restoreFailures.size());
    const char* badScripts[] = {"succes", "failure", "defer x success", "defer 100001 success", "duplicate cancel", "stop nowhere", "success now",
                                "restore-failure", "failure a\tb"};
    for (const char* text : badScripts)
        EXPECT_FALSE(ReadScript(text, script, error)) << text;
    std::vector<Product> products;
    const char* badCatalogues[] = {"a.b sometimes $1", "a.b consumable", "a b consumable $1", "a.b consumable $1\na.b one-time $2", "ä consumable $1"};
    for (const char* text : badCatalogues)
        EXPECT_FALSE(ReadCatalogue(text, products, error)) << text;
}
} // namespace
