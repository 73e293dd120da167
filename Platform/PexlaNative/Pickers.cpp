// Picker views. A reload asks the data source how many components and rows there are, and the
// delegate (of what it answers) each component's width and row height and the titles and views
// of the rows the wheel shows around the selected one; the answers are kept until the next
// reload. A selection by the player (the test hook here) tells the delegate.
#include "Platform/PexlaNative/UIKit.h"

#include "Registration/PexlaCoreRegistration.h"

#include <algorithm>

namespace pexla
{
namespace uikit
{
namespace
{
// Upper bound for the component count a data source can answer in LoadAll, so one reload makes a
// bounded number of rounds of managed callbacks.
constexpr int kMaxPickerComponents = 64;
constexpr int kPickerRowsShown = 2; // rows the wheel shows above and below the selected one
constexpr double kPickerRowHeight = 32;
// Bag key of the picker's kept state: a "components" array whose entries hold rows, selected,
// height, titles and, at times, width, plus a "loaded" flag. Row views live apart under
// "_rowViews" and the component number, because they go through StoreProperty to be retained.
const char* const kPickerState = "_picker";

// An answer of a protocol object read as its typed form; null JSON when it has none.
nlohmann::json PickerAnswer(const std::string& delegateId, const char* selector, const nlohmann::json& arguments, bool& answered)
{
    std::string answer;
    // answered tells whether the protocol object responded at all, not whether the answer was
    // usable. An empty id, as PickerPartner gives for a missing partner, counts as no response.
    answered = !delegateId.empty() && CallDelegate(delegateId, selector, arguments, &answer);
    if (!answered || answer.empty())
        return nullptr;
    try
    {
        return ReadTypedForm(answer);
    }
    catch (const TypedFormError&)
    {
        // A malformed answer reads like an empty one, but answered stays true, so callers treat it
        // as a given but unreadable value and not as a missing handler.
        return nullptr;
    }
}

int PickerInt(const nlohmann::json& form, int otherwise)
{
    return form.is_object() && form["value"].is_number() ? form["value"].get<int>() : otherwise;
}

double PickerNumber(const nlohmann::json& form, double otherwise)
{
    return form.is_object() && form["value"].is_number() ? form["value"].get<double>() : otherwise;
}

// Returns the partner's id and not its pointer, because the callers go on to run managed
// callbacks, during which the partner may be deallocated. It is empty when the property names no
// live object.
std::string PickerPartner(const Object& picker, const char* key)
{
    Object* o = PropertyObject(picker, "UIPickerView", key);
    return o ? o->id : std::string();
}

// The reference points into the picker's own bag, so it must not be used after the picker may have
// gone; callers find the picker again after callbacks and only then ask for the state.
nlohmann::json& PickerStateOf(Object& picker)
{
    nlohmann::json& state = picker.properties[kPickerState];
    // The lookup above leaves a null entry on first use. The fresh state has no "loaded" flag,
    // which is what makes Components run the first load.
    if (!state.is_object())
        state = {{"components", nlohmann::json::array()}};
    return state;
}

// Asks the delegate for the titles and views of the rows the wheel shows in component `c`.
void AskRows(const std::string& pickerId, int c)
{
    Object* picker = Find(pickerId);
    if (!picker)
        return;
    const std::string delegate = PickerPartner(*picker, "delegate");
    nlohmann::json& component = PickerStateOf(*picker)["components"][size_t(c)];
    // Both numbers are copied before the loop, since each callback in it can run managed code that
    // changes or releases the picker; the component reference is not used again after this line.
    const int rows = component["rows"].get<int>(), selected = component["selected"].get<int>();
    nlohmann::json titles = nlohmann::json::object();
    nlohmann::json views = nlohmann::json::array();
    // With 10 rows, selection 5 asks for rows 3 to 7, selection 0 for rows 0 to 2 and selection 9
    // for rows 7 to 9. With no rows the loop does not run.
    for (int row = std::max(0, selected - kPickerRowsShown); row < std::min(rows, selected + kPickerRowsShown + 1); ++row)
    {
        bool answered = false;
        // The empty "view" argument means that no earlier view is offered for reuse.
        nlohmann::json view = PickerAnswer(delegate, "pickerView:viewForRow:forComponent:reusingView:",
                                           {{"pickerView", pickerId}, {"row", row}, {"component", c}, {"view", ""}}, answered);
        // A view is kept only while its id names a live object. Each entry is a typed array of two
        // items, the row number and the view's form, which
        // PX_UIPickerView_viewForRow_forComponent_ reads back by position.
        if (view.is_object() && view["value"].is_string() && Find(view["value"].get<std::string>()))
            views.push_back({{"type", "Array"}, {"value", {{{"type", "int"}, {"value", row}}, view}}});
        nlohmann::json title = PickerAnswer(delegate, "pickerView:titleForRow:forComponent:", {{"pickerView", pickerId}, {"row", row}, {"component", c}},
                                            answered);
        // Titles are keyed by the row's decimal text, as JSON object keys must be strings. An
        // answer of another type leaves the row without a title.
        if (title.is_object() && title["type"] == "string")
            titles[std::to_string(row)] = title["value"];
    }
    // The callbacks may have released the picker, so it is looked up again before anything is
    // written.
    picker = Find(pickerId);
    if (!picker)
        return;
    nlohmann::json& kept = PickerStateOf(*picker)["components"][size_t(c)];
    // The whole map is replaced, so titles of rows that left the shown range are dropped.
    kept["titles"] = titles;
    // The row views are held while they are shown.
    StoreProperty(*picker, "_rowViews" + std::to_string(c), {{"type", "Array"}, {"value", views}});
}

// Gathers the answers for one component first and writes them afterwards, so no reference into the
// state is held across a callback. AskRows comes last because it reads the row count and selection
// stored here.
void LoadComponent(const std::string& pickerId, int c)
{
    Object* picker = Find(pickerId);
    if (!picker)
        return;
    const std::string source = PickerPartner(*picker, "dataSource"), delegate = PickerPartner(*picker, "delegate");
    bool answered = false;
    // No data source, no usable answer or a negative count all become 0 rows.
    const int rows = std::max(0, PickerInt(PickerAnswer(source, "pickerView:numberOfRowsInComponent:", {{"pickerView", pickerId}, {"component", c}}, answered), 0));
    nlohmann::json width = PickerAnswer(delegate, "pickerView:widthForComponent:", {{"pickerView", pickerId}, {"component", c}}, answered);
    // Copied at once, because the next call overwrites answered.
    const bool hasWidth = answered;
    nlohmann::json height = PickerAnswer(delegate, "pickerView:rowHeightForComponent:", {{"pickerView", pickerId}, {"component", c}}, answered);
    const bool hasHeight = answered;
    picker = Find(pickerId);
    if (!picker)
        return;
    nlohmann::json& components = PickerStateOf(*picker)["components"];
    // A new component starts with row 0 selected; an existing one keeps its entry, and so its
    // selection, across reloads.
    while (components.size() <= size_t(c))
        components.push_back({{"rows", 0}, {"selected", 0}});
    nlohmann::json& component = components[size_t(c)];
    component["rows"] = rows;
    // A selection past the end moves to the last row: selected 7 with 5 rows left becomes 4. An
    // empty component stores 0, which PX_UIPickerView_selectedRowInComponent_ reports as -1.
    component["selected"] = rows == 0 ? 0 : std::min(component["selected"].get<int>(), rows - 1);
    // The presence of the "width" key records that the delegate gave a width. It is erased
    // otherwise, so that a width from an earlier delegate does not outlive it and
    // rowSizeForComponent goes back to sharing the picker's width.
    if (hasWidth)
        component["width"] = PickerNumber(width, 0);
    else
        component.erase("width");
    // The default of 32 applies only when the delegate did not respond; an unreadable answer gives
    // 0.
    component["height"] = hasHeight ? PickerNumber(height, 0) : kPickerRowHeight;
    AskRows(pickerId, c);
}

// Full reload: asks for the component count, drops the components beyond it, then loads the rest
// in ascending order. It runs managed callbacks, so a caller must not keep pointers to the picker
// or its state across it.
void LoadAll(const std::string& pickerId)
{
    Object* picker = Find(pickerId);
    if (!picker)
        return;
    bool answered = false;
    int n = PickerInt(PickerAnswer(PickerPartner(*picker, "dataSource"), "numberOfComponentsInPickerView:", {{"pickerView", pickerId}}, answered), 0);
    // An answer of 100 becomes 64 and one of -3 becomes 0.
    n = std::clamp(n, 0, kMaxPickerComponents);
    picker = Find(pickerId);
    if (!picker)
        return;
    nlohmann::json& state = PickerStateOf(*picker);
    nlohmann::json& components = state["components"];
    // The views of components that disappear are released by storing an empty array over them.
    // Going from 3 components to 1 clears "_rowViews1" and "_rowViews2".
    for (size_t c = size_t(n); c < components.size(); ++c)
        StoreProperty(*picker, "_rowViews" + std::to_string(c), {{"type", "Array"}, {"value", nlohmann::json::array()}});
    if (components.size() > size_t(n))
        components.erase(components.begin() + n, components.end());
    // Set before the components load, so that a callback which queries the picker meanwhile sees
    // the state so far and does not start another full load through Components.
    state["loaded"] = true;
    for (int c = 0; c < n; ++c)
        LoadComponent(pickerId, c);
    // Moves the property generation on, by which drawing notices the change.
    TouchProperties();
}

// The picker's components, loaded when it was never reloaded.
nlohmann::json* Components(const std::string& pickerId)
{
    Object* picker = Find(pickerId);
    if (!picker)
        return nullptr;
    if (!PickerStateOf(*picker).contains("loaded"))
        LoadAll(pickerId);
    // The load may have run callbacks that released the picker, so the earlier pointer is not
    // reused. The result points into the picker's bag and is good only until the next callback or
    // reload.
    picker = Find(pickerId);
    return picker ? &PickerStateOf(*picker)["components"] : nullptr;
}

// Null for a picker that is gone and for a component outside 0 to count - 1. The pointer is to an
// array element, which can move when LoadComponent adds components, so fetch it anew after any
// load.
nlohmann::json* Component(const std::string& pickerId, int c)
{
    nlohmann::json* components = Components(pickerId);
    return components && c >= 0 && size_t(c) < components->size() ? &(*components)[size_t(c)] : nullptr;
}

Object* Picker(const char* id, const char* selector) { return Receiver(id, "UIPickerView", selector); }
} // namespace

void DefinePickerClasses()
{
    DefineClass("UIPickerView", "UIView", {"dataSource", "setDataSource:", "delegate", "setDelegate:", "numberOfComponents", "numberOfRowsInComponent:",
                                           "reloadAllComponents", "reloadComponent:", "rowSizeForComponent:", "selectedRowInComponent:",
                                           "selectRow:inComponent:animated:", "viewForRow:forComponent:", "showsSelectionIndicator"});
    DefineClass("PX_UIPickerViewDataSource", "NSObject", {"numberOfComponentsInPickerView:", "pickerView:numberOfRowsInComponent:"});
    // The delegate's methods are optional, so none are listed here; an instance answers just those
    // announced through PX_ProtocolBase_add_optionals.
    DefineClass("PX_UIPickerViewDelegate", "NSObject");
}
} // namespace uikit
} // namespace pexla

using namespace pexla;
using namespace pexla::uikit;

extern "C" {
int32_t PX_UIPickerView_get_numberOfComponents(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UIPickerView_get_numberOfComponents(" + Arg(id) + ")", "PX_UIPickerView_get_numberOfComponents") ||
        !Picker(id, "numberOfComponents"))
        return 0;
    // The first query on a picker loads it, so even this getter can call into managed code.
    nlohmann::json* components = Components(id);
    return components ? int32_t(components->size()) : 0;
}

int32_t PX_UIPickerView_numberOfRowsInComponent_(uint8_t* idUtf8, int32_t component)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UIPickerView_numberOfRowsInComponent_(" + Arg(id) + "," + std::to_string(component) + ")",
                  "PX_UIPickerView_numberOfRowsInComponent_") ||
        !Picker(id, "numberOfRowsInComponent:"))
        return 0;
    nlohmann::json* c = Component(id, component);
    return c ? (*c)["rows"].get<int32_t>() : 0;
}

void PX_UIPickerView_reloadAllComponents(uint8_t* idUtf8)
{
    const char* id = pexla::IdText(idUtf8);
    if (PX_ENTER("PX_UIPickerView_reloadAllComponents(" + Arg(id) + ")", "PX_UIPickerView_reloadAllComponents") &&
        Picker(id, "reloadAllComponents"))
        LoadAll(id);
}

void PX_UIPickerView_reloadComponent_(uint8_t* idUtf8, int32_t component)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UIPickerView_reloadComponent_(" + Arg(id) + "," + std::to_string(component) + ")", "PX_UIPickerView_reloadComponent_") ||
        !Picker(id, "reloadComponent:"))
        return;
    // An unknown component is ignored. On a picker not loaded yet, this check itself runs the full
    // load first.
    if (Component(id, component))
    {
        LoadComponent(id, component);
        TouchProperties();
    }
}

char* PX_UIPickerView_rowSizeForComponent_(uint8_t* idUtf8, int32_t component)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UIPickerView_rowSizeForComponent_(" + Arg(id) + "," + std::to_string(component) + ")",
                  "PX_UIPickerView_rowSizeForComponent_"))
        return nullptr;
    Object* picker = Picker(id, "rowSizeForComponent:");
    if (!picker)
        return nullptr;
    // Read before Components, whose callbacks may release the picker; the pointer is not used
    // after this line.
    const double pickerWidth = FrameOf(*picker).width;
    // This call does any loading, so the Component call after it finds the state ready and leaves
    // this pointer valid. A component found there also means the count is at least 1, so the
    // division below never has a zero divisor.
    nlohmann::json* components = Components(id);
    nlohmann::json* c = Component(id, component);
    // An unknown component answers a zero size. Without a delegate width, a 320 wide picker with 2
    // components gives 160 to each; the division counts all components, including those that have
    // a width of their own.
    double width = 0, height = 0;
    if (c)
    {
        // Without the delegate's width the components share the picker's width.
        width = c->contains("width") ? (*c)["width"].get<double>() : pickerWidth / double(components->size());
        height = (*c)["height"].get<double>();
    }
    nlohmann::json size = {{"type", "Size"}, {"value", {{"width", width}, {"height", height}}}};
    return CopyText(size.dump());
}

int32_t PX_UIPickerView_selectedRowInComponent_(uint8_t* idUtf8, int32_t component)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UIPickerView_selectedRowInComponent_(" + Arg(id) + "," + std::to_string(component) + ")",
                  "PX_UIPickerView_selectedRowInComponent_") ||
        !Picker(id, "selectedRowInComponent:"))
        return -1;
    nlohmann::json* c = Component(id, component);
    // The row count is checked because an empty component also stores 0 as its selection.
    return c && (*c)["rows"].get<int>() > 0 ? (*c)["selected"].get<int32_t>() : -1;
}

// animated only reaches the call log; the selection changes at once either way.
void PX_UIPickerView_selectRow_inComponent_animated_(uint8_t* idUtf8, int32_t row, int32_t component, int32_t animated)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UIPickerView_selectRow_inComponent_animated_(" + Arg(id) + "," + std::to_string(row) + "," + std::to_string(component) + "," +
                      std::to_string(animated != 0) + ")",
                  "PX_UIPickerView_selectRow_inComponent_animated_") ||
        !Picker(id, "selectRow:inComponent:animated:"))
        return;
    nlohmann::json* c = Component(id, component);
    // A row out of range leaves the selection as it was.
    if (!c || row < 0 || row >= (*c)["rows"].get<int>())
        return;
    (*c)["selected"] = row;
    // The shown range follows the selection, so titles and views are asked for again. The delegate
    // is not told of a selection made by code, unlike in PX_test_pickRow.
    AskRows(id, component);
    TouchProperties();
}

char* PX_UIPickerView_viewForRow_forComponent_(uint8_t* idUtf8, int32_t row, int32_t component)
{
    const char* id = pexla::IdText(idUtf8);
    if (!PX_ENTER("PX_UIPickerView_viewForRow_forComponent_(" + Arg(id) + "," + std::to_string(row) + "," + std::to_string(component) + ")",
                  "PX_UIPickerView_viewForRow_forComponent_"))
        return nullptr;
    Object* picker = Picker(id, "viewForRow:forComponent:");
    // Component serves here as a range check and loads the picker if needed, which is why the
    // picker is looked up again below.
    if (!picker || !Component(id, component))
        return nullptr;
    picker = Find(Arg(id));
    if (!picker)
        return nullptr;
    auto views = picker->properties.find("_rowViews" + std::to_string(component));
    if (views == picker->properties.end())
        return nullptr;
    // Only the rows the wheel shows have views.
    for (const auto& pair : (*views)["value"])
        if (pair["value"][0]["value"].get<int>() == row)
            if (Object* view = Find(pair["value"][1]["value"].get<std::string>()))
                return HandOut(*view);
    // Also reached when the delegate gave no view for the row or the view is no longer live.
    return nullptr;
}

// The selector text here must match the one PickerAnswer is called with during a load, as it ties
// the handler to the call; the longer name is that of the entry point.
void PX_UIPickerViewDataSource_set__numberOfComponentsInPickerView__handler(uint8_t* idUtf8, const char* callbackId)
{
    InstallHandler(pexla::IdText(idUtf8), "PX_UIPickerViewDataSource", "PX_UIPickerViewDataSource_set__numberOfComponentsInPickerView__handler",
                   "numberOfComponentsInPickerView:", callbackId);
}
void PX_UIPickerViewDataSource_set__pickerView_numberOfRowsInComponent__handler(uint8_t* idUtf8, const char* callbackId)
{
    InstallHandler(pexla::IdText(idUtf8), "PX_UIPickerViewDataSource", "PX_UIPickerViewDataSource_set__pickerView_numberOfRowsInComponent__handler",
                   "pickerView:numberOfRowsInComponent:", callbackId);
}
// The one delegate handler that loading does not use; PX_test_pickRow calls it after a selection.
void PX_UIPickerViewDelegate_set__pickerView_didSelectRow_inComponent__handler(uint8_t* idUtf8, const char* callbackId)
{
    InstallHandler(pexla::IdText(idUtf8), "PX_UIPickerViewDelegate", "PX_UIPickerViewDelegate_set__pickerView_didSelectRow_inComponent__handler",
                   "pickerView:didSelectRow:inComponent:", callbackId);
}
// Without this handler rows are 32 high.
void PX_UIPickerViewDelegate_set__pickerView_rowHeightForComponent__handler(uint8_t* idUtf8, const char* callbackId)
{
    InstallHandler(pexla::IdText(idUtf8), "PX_UIPickerViewDelegate", "PX_UIPickerViewDelegate_set__pickerView_rowHeightForComponent__handler",
                   "pickerView:rowHeightForComponent:", callbackId);
}
void PX_UIPickerViewDelegate_set__pickerView_titleForRow_forComponent__handler(uint8_t* idUtf8, const char* callbackId)
{
    InstallHandler(pexla::IdText(idUtf8), "PX_UIPickerViewDelegate", "PX_UIPickerViewDelegate_set__pickerView_titleForRow_forComponent__handler",
                   "pickerView:titleForRow:forComponent:", callbackId);
}
// A view does not replace the title: AskRows asks for both for each row it shows.
void PX_UIPickerViewDelegate_set__pickerView_viewForRow_forComponent_reusingView__handler(uint8_t* idUtf8, const char* callbackId)
{
    InstallHandler(pexla::IdText(idUtf8), "PX_UIPickerViewDelegate",
                   "PX_UIPickerViewDelegate_set__pickerView_viewForRow_forComponent_reusingView__handler",
                   "pickerView:viewForRow:forComponent:reusingView:", callbackId);
}
void PX_UIPickerViewDelegate_set__pickerView_widthForComponent__handler(uint8_t* idUtf8, const char* callbackId)
{
    InstallHandler(pexla::IdText(idUtf8), "PX_UIPickerViewDelegate", "PX_UIPickerViewDelegate_set__pickerView_widthForComponent__handler",
                   "pickerView:widthForComponent:", callbackId);
}

// Test hooks: the player turns a picker's wheel to a row (the delegate hears the selection);
// the title the picker was given for a row it shows (null when none).
int32_t PX_test_pickRow(const char* pickerId, int32_t row, int32_t component)
{
    nlohmann::json* c = Component(Arg(pickerId), component);
    // 0 means that nothing was selected, because the picker, component or row does not exist.
    if (!c || row < 0 || row >= (*c)["rows"].get<int>())
        return 0;
    (*c)["selected"] = row;
    // Titles and views are refreshed before the delegate hears of the selection, so a delegate
    // that queries the picker sees the new row and its surroundings.
    AskRows(Arg(pickerId), component);
    Object* picker = Find(Arg(pickerId));
    if (!picker)
        return 0;
    // The result is ignored: the pick counts as done, with 1 as the answer, even when no delegate
    // responds.
    CallDelegate(PickerPartner(*picker, "delegate"), "pickerView:didSelectRow:inComponent:",
                 {{"pickerView", Arg(pickerId)}, {"row", row}, {"component", component}});
    return 1;
}

char* PX_test_pickerRowTitle(const char* pickerId, int32_t row, int32_t component)
{
    nlohmann::json* c = Component(Arg(pickerId), component);
    // Titles exist just for the range AskRows last covered. With row 5 selected, row 8 answers
    // null even if the component has it.
    if (!c || !c->contains("titles") || !(*c)["titles"].contains(std::to_string(row)))
        return nullptr;
    return CopyText((*c)["titles"][std::to_string(row)].get<std::string>());
}
} // extern "C"
