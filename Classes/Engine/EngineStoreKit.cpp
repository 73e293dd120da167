#include "Classes/Engine/EngineStoreKit.h"

#include "Classes/Quarn/ScriptMessages.h"
#include "Platform/StoreKit/StoreKit.h"
#include "Platform/UIKit/Application.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/AtomicFile.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/PlayerPrefs.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
using namespace Quarn::StoreKit;

// The answers of the kit, as messages to the back end's game object. Texts are fields on lines
// of their own; ids and prices hold no line breaks (the catalogue's reader sees to it).
class MessageObserver : public Observer
{
public:
    std::string receiver;

    void Purchased(const Delivery& d) override
    {
        Send("OnKitPurchased", std::to_string(d.transactionId) + "\n" + d.productId + "\n" + d.price + "\n" + (d.restored ? "1" : "0"));
    }
    void PurchaseFailed(const std::string& productId, const std::string& error) override { Send("OnKitPurchaseFailed", productId + "\n" + error); }
    void RestoreCompleted() override { Send("OnKitRestoreCompleted", ""); }
    void RestoreFailed(const std::string& error) override { Send("OnKitRestoreFailed", error); }

private:
    void Send(const char* method, const std::string& text) { Quarn::QueueScriptMessage(receiver.c_str(), method, text.c_str()); }
};

struct Player
{
    std::unique_ptr<Kit> kit;
    MessageObserver observer;
};

Player& P()
{
    static Player* player = new Player(); // lives until exit, like the run loop that serves it
    return *player;
}

std::string StatePath()
{
    const std::string prefs = PlayerPrefs::GetDefaultStorePath();
    return AtomicFile::FolderOf(AtomicFile::FolderOf(prefs)) + "/quarn-storekit/state";
}

char* HandOutText(const std::string& text)
{
    char* p = static_cast<char*>(std::malloc(text.size() + 1));
    if (p)
        std::memcpy(p, text.c_str(), text.size() + 1);
    return p;
}

Kit* Started() { return P().kit.get(); }

bool ApplyScript(const char* text)
{
    Kit* kit = Started();
    if (!kit || !text)
        return false;
    Script script;
    std::string error;
    if (!ReadScript(text, script, error))
    {
        ErrorString("The store kit's script is refused: " + error);
        return false;
    }
    kit->SetScript(std::move(script));
    return true;
}
} // namespace

extern "C" {
// Starts the kit once; later calls only name the receiver of its answers. Answers 2 when this
// call started it, 1 when it was running, 0 when it cannot run.
int QK_StoreKit_Start(const char* receiver)
{
    Player& p = P();
    p.observer.receiver = receiver ? receiver : "";
    if (p.kit)
        return 1;
    const std::string cataloguePath = GetDataFolderPath() + "/StoreKit/catalogue.txt";
    std::string bytes, error;
    bool missing = false;
    std::vector<Product> catalogue;
    if (!AtomicFile::ReadWhole(cataloguePath, bytes, missing) || !ReadCatalogue(bytes, catalogue, error))
    {
        ErrorString("The store kit has no catalogue at '" + cataloguePath + "'" + (error.empty() ? std::string() : ": " + error));
        return 0;
    }
    p.kit = std::make_unique<Kit>(StatePath(), std::move(catalogue));
    p.kit->SetObserver(&p.observer);
    if (!p.kit->Start(error))
        ErrorString(error);
    if (Quarn::Application* app = Quarn::Application::Shared())
        app->AddRunLoopSource([] {
            Kit* kit = Started();
            if (!kit)
                return false;
            kit->Serve();
            return kit->HasWork();
        });
    return 2;
}

int QK_StoreKit_SetScript(const char* text) { return ApplyScript(text) ? 1 : 0; }

// The product's price text, or empty for a product the catalogue does not hold.
char* QK_StoreKit_Price(const char* productId)
{
    Kit* kit = Started();
    const Product* product = kit && productId ? kit->Find(productId) : nullptr;
    return HandOutText(product ? product->price : std::string());
}

int QK_StoreKit_IsOwned(const char* productId)
{
    Kit* kit = Started();
    return kit && productId && kit->IsOwned(productId) ? 1 : 0;
}

void QK_StoreKit_AddPayment(const char* productId)
{
    if (Kit* kit = Started())
        kit->AddPayment(productId ? productId : "");
}

void QK_StoreKit_Restore()
{
    if (Kit* kit = Started())
        kit->RestoreCompletedTransactions();
}

// Finishes a transaction by its id text; answers 1 when the kit forgot it.
int QK_StoreKit_Finish(const char* transactionId)
{
    Kit* kit = Started();
    if (!kit || !transactionId)
        return 0;
    char* end = nullptr;
    const unsigned long long id = std::strtoull(transactionId, &end, 10);
    if (end == transactionId || *end != '\0')
        return 0;
    std::string error;
    if (!kit->FinishTransaction(id, error))
    {
        WarningString("The store kit finished nothing: " + error);
        return 0;
    }
    return 1;
}
}

namespace Quarn
{
const ScriptingNativeEntryPoint kStoreKitNativeEntryPoints[] = {
    {"QK_StoreKit_Start", reinterpret_cast<const void*>(&QK_StoreKit_Start)},
    {"QK_StoreKit_SetScript", reinterpret_cast<const void*>(&QK_StoreKit_SetScript)},
    {"QK_StoreKit_Price", reinterpret_cast<const void*>(&QK_StoreKit_Price)},
    {"QK_StoreKit_IsOwned", reinterpret_cast<const void*>(&QK_StoreKit_IsOwned)},
    {"QK_StoreKit_AddPayment", reinterpret_cast<const void*>(&QK_StoreKit_AddPayment)},
    {"QK_StoreKit_Restore", reinterpret_cast<const void*>(&QK_StoreKit_Restore)},
    {"QK_StoreKit_Finish", reinterpret_cast<const void*>(&QK_StoreKit_Finish)},
};
const size_t kStoreKitNativeEntryPointCount = sizeof(kStoreKitNativeEntryPoints) / sizeof(kStoreKitNativeEntryPoints[0]);
} // namespace Quarn
