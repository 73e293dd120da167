// Written by Tools/BindingWrappers/generate.py from UIPopoverController.table. Do not edit.
#include "Platform/PexlaNative/PexlaNative.h"

#include "Registration/PexlaCoreRegistration.h"

namespace
{
// What a property reads before anything set it.
const pexla::PropertyDefault kUIPopoverControllerDefaultRows[] = {
    {"UIPopoverController", "passthroughViews", "{\"type\":\"Array\",\"value\":[]}"},
    {"UIPopoverController", "popoverArrowDirection", "4294967295"},
    {"UIPopoverController", "popoverContentSize", "{\"type\":\"Size\",\"value\":{\"width\":320,\"height\":1100}}"},
    {"UIPopoverController", "popoverVisible", "false"},
};
const pexla::PropertyDefaults kUIPopoverControllerDefaults(kUIPopoverControllerDefaultRows, sizeof kUIPopoverControllerDefaultRows / sizeof kUIPopoverControllerDefaultRows[0]);
} // namespace

extern "C" {
char* PX_UIPopoverController_get_contentViewController(uint8_t* id) { return pexla::GetObjectProperty(pexla::IdText(id), "UIPopoverController", "get_contentViewController", "contentViewController"); }
void PX_UIPopoverController_set_contentViewController(uint8_t* id, const char* value) { pexla::SetObjectProperty(pexla::IdText(id), "UIPopoverController", "set_contentViewController", "contentViewController", value, "UIViewController", false); }
char* PX_UIPopoverController_get_delegate(uint8_t* id) { return pexla::GetObjectProperty(pexla::IdText(id), "UIPopoverController", "get_delegate", "delegate"); }
void PX_UIPopoverController_set_delegate(uint8_t* id, const char* value) { pexla::SetObjectProperty(pexla::IdText(id), "UIPopoverController", "set_delegate", "delegate", value, "NSObject", true); }
char* PX_UIPopoverController_get_passthroughViews(uint8_t* id) { return pexla::GetValueProperty(pexla::IdText(id), "UIPopoverController", "get_passthroughViews", "passthroughViews"); }
void PX_UIPopoverController_set_passthroughViews(uint8_t* id, const char* value) { pexla::SetValueProperty(pexla::IdText(id), "UIPopoverController", "set_passthroughViews", "passthroughViews", value, "Array"); }
uint32_t PX_UIPopoverController_get_popoverArrowDirection(uint8_t* id) { return pexla::GetUIntProperty(pexla::IdText(id), "UIPopoverController", "get_popoverArrowDirection", "popoverArrowDirection"); }
char* PX_UIPopoverController_get_popoverContentSize(uint8_t* id) { return pexla::GetValueProperty(pexla::IdText(id), "UIPopoverController", "get_popoverContentSize", "popoverContentSize"); }
void PX_UIPopoverController_set_popoverContentSize(uint8_t* id, const char* value) { pexla::SetValueProperty(pexla::IdText(id), "UIPopoverController", "set_popoverContentSize", "popoverContentSize", value, "Size"); }
int32_t PX_UIPopoverController_get_popoverVisible(uint8_t* id) { return pexla::GetBoolProperty(pexla::IdText(id), "UIPopoverController", "get_popoverVisible", "popoverVisible"); }
}
