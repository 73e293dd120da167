// The store's product page. There is no store here: a load succeeds only for an item a test
// registered, and answers from the run loop between frames; presenting and dismissing are the
// view controller's, and a test hook stands for the player closing the page.
#include "Platform/PexlaNative/UIKit.h"

#include "Registration/PexlaIAPRegistration.h"

#include <cstdlib>
#include <set>

namespace pexla
{
namespace
{
std::set<std::string> g_StoreItems; // main thread only

// The item identifier of StoreKit's parameters ("id"), as a text.
std::string ItemOf(const nlohmann::json& parameters)
{
    if (parameters.value("type", "") != "Dictionary")
        return std::string();
    for (const auto& e : parameters["value"])
        if (e["key"].value("type", "") == "string" && e["key"]["value"] == "id")
        {
            const auto& v = e["value"]["value"];
            return v.is_string() ? v.get<std::string>() : v.is_number() ? nlohmann::json(v.get<int64_t>()).dump() : std::string();
        }
    return std::string();
}
} // namespace
} // namespace pexla

using namespace pexla;

extern "C" {
char* PX_SKStoreProductViewController_get_delegate(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    return GetObjectProperty(id, "SKStoreProductViewController", "get_delegate", "delegate");
}

void PX_SKStoreProductViewController_set_delegate(uint8_t* idUtf8, const char* value)
{
    const char* id = pexla::IdText(idUtf8);
    SetObjectProperty(id, "SKStoreProductViewController", "set_delegate", "delegate", value, "NSObject", true);
}

void PX_SKStoreProductViewController_loadProductWithParameters_completionBlock_(uint8_t* idUtf8, const char* parameters, const char* completion)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_SKStoreProductViewController_loadProductWithParameters_completionBlock_(" + Arg(id) + "," + Arg(parameters) + "," +
                   Arg(completion) + ")",
               "PX_SKStoreProductViewController_loadProductWithParameters_completionBlock_"))
        return;
    Object* page = Receiver(id, "SKStoreProductViewController", "loadProductWithParameters:completionBlock:");
    if (!page)
        return;
    nlohmann::json form;
    try
    {
        form = ReadTypedForm(Arg(parameters));
    }
    catch (const TypedFormError& e)
    {
        Throw(std::string("NSInvalidArgumentException: ") + e.what());
        return;
    }
    const std::string item = ItemOf(form);
    const bool loaded = !item.empty() && g_StoreItems.count(item) != 0;
    page->properties["loadedItem"] = {{"type", "string"}, {"value", loaded ? item : std::string()}};
    const std::string callback = Arg(completion);
    if (callback.empty())
        return;
    HoldCallback(*page, callback);
    const std::string pageId = page->id;
    RunOnMainThread([pageId, callback, loaded] {
        std::free(InvokeCallback(callback, {{"result", loaded}}));
        if (Object* p = Find(pageId))
            DropCallback(*p, callback);
    });
}

void PX_SKStoreProductViewControllerDelegate_set__productViewControllerDidFinish__handler(uint8_t* idUtf8, const char* callbackId)
{
    const char* id = pexla::IdText(idUtf8);
    InstallHandler(id, "PX_SKStoreProductViewControllerDelegate", "PX_SKStoreProductViewControllerDelegate_set__productViewControllerDidFinish__handler",
                   "productViewControllerDidFinish:", callbackId);
}

// Test hooks: an item the store knows, and the player closing the presented product page.
void PX_test_registerStoreItem(const char* item) { g_StoreItems.insert(Arg(item)); }

int32_t PX_test_finishProductPage(const char* id)
{
    Object* page = Find(Arg(id));
    if (!page || !IsKindOf(page->className, "SKStoreProductViewController"))
        return 0;
    const std::string pageId = page->id;
    RunOnMainThread([pageId] {
        Object* p = Find(pageId);
        Object* d = p ? PropertyObject(*p, "SKStoreProductViewController", "delegate") : nullptr;
        if (d)
            CallDelegate(d->id, "productViewControllerDidFinish:", {{"viewController", pageId}});
    });
    return 1;
}
} // extern "C"
