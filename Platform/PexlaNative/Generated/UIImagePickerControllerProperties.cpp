// Written by Tools/BindingWrappers/generate.py from UIImagePickerController.table. Do not edit.
#include "Platform/PexlaNative/PexlaNative.h"

#include "Registration/PexlaCoreRegistration.h"

namespace
{
// What a property reads before anything set it.
const pexla::PropertyDefault kUIImagePickerControllerDefaultRows[] = {
    {"UIImagePickerController", "allowsEditing", "false"},
    {"UIImagePickerController", "allowsEditing", "false"},
    {"UIImagePickerController", "cameraCaptureMode", "0"},
    {"UIImagePickerController", "cameraDevice", "0"},
    {"UIImagePickerController", "cameraFlashMode", "0"},
    {"UIImagePickerController", "cameraViewTransform", "{\"type\":\"AffineTransform\",\"value\":{\"a\":1,\"b\":0,\"c\":0,\"d\":1,\"tx\":0,\"ty\":0}}"},
    {"UIImagePickerController", "mediaTypes", "{\"type\":\"Array\",\"value\":[{\"type\":\"string\",\"value\":\"public.image\"}]}"},
    {"UIImagePickerController", "showsCameraControls", "true"},
    {"UIImagePickerController", "sourceType", "0"},
    {"UIImagePickerController", "videoMaximumDuration", "600"},
    {"UIImagePickerController", "videoQuality", "1"},
};
const pexla::PropertyDefaults kUIImagePickerControllerDefaults(kUIImagePickerControllerDefaultRows, sizeof kUIImagePickerControllerDefaultRows / sizeof kUIImagePickerControllerDefaultRows[0]);
} // namespace

extern "C" {
int32_t PX_UIImagePickerController_get_allowsEditing(uint8_t* id) { return pexla::GetBoolProperty(pexla::IdText(id), "UIImagePickerController", "get_allowsEditing", "allowsEditing"); }
void PX_UIImagePickerController_set_allowsEditing(uint8_t* id, int32_t value) { pexla::SetBoolProperty(pexla::IdText(id), "UIImagePickerController", "set_allowsEditing", "allowsEditing", value); }
int32_t PX_UIImagePickerController_get_allowsImageEditing(uint8_t* id) { return pexla::GetBoolProperty(pexla::IdText(id), "UIImagePickerController", "get_allowsImageEditing", "allowsEditing"); }
void PX_UIImagePickerController_set_allowsImageEditing(uint8_t* id, int32_t value) { pexla::SetBoolProperty(pexla::IdText(id), "UIImagePickerController", "set_allowsImageEditing", "allowsEditing", value); }
uint32_t PX_UIImagePickerController_get_cameraCaptureMode(uint8_t* id) { return pexla::GetUIntProperty(pexla::IdText(id), "UIImagePickerController", "get_cameraCaptureMode", "cameraCaptureMode"); }
void PX_UIImagePickerController_set_cameraCaptureMode(uint8_t* id, uint32_t value) { pexla::SetUIntProperty(pexla::IdText(id), "UIImagePickerController", "set_cameraCaptureMode", "cameraCaptureMode", value); }
uint32_t PX_UIImagePickerController_get_cameraDevice(uint8_t* id) { return pexla::GetUIntProperty(pexla::IdText(id), "UIImagePickerController", "get_cameraDevice", "cameraDevice"); }
void PX_UIImagePickerController_set_cameraDevice(uint8_t* id, uint32_t value) { pexla::SetUIntProperty(pexla::IdText(id), "UIImagePickerController", "set_cameraDevice", "cameraDevice", value); }
int32_t PX_UIImagePickerController_get_cameraFlashMode(uint8_t* id) { return pexla::GetIntProperty(pexla::IdText(id), "UIImagePickerController", "get_cameraFlashMode", "cameraFlashMode"); }
void PX_UIImagePickerController_set_cameraFlashMode(uint8_t* id, int32_t value) { pexla::SetIntProperty(pexla::IdText(id), "UIImagePickerController", "set_cameraFlashMode", "cameraFlashMode", value); }
char* PX_UIImagePickerController_get_cameraOverlayView(uint8_t* id) { return pexla::GetObjectProperty(pexla::IdText(id), "UIImagePickerController", "get_cameraOverlayView", "cameraOverlayView"); }
void PX_UIImagePickerController_set_cameraOverlayView(uint8_t* id, const char* value) { pexla::SetObjectProperty(pexla::IdText(id), "UIImagePickerController", "set_cameraOverlayView", "cameraOverlayView", value, "UIView", false); }
char* PX_UIImagePickerController_get_cameraViewTransform(uint8_t* id) { return pexla::GetValueProperty(pexla::IdText(id), "UIImagePickerController", "get_cameraViewTransform", "cameraViewTransform"); }
void PX_UIImagePickerController_set_cameraViewTransform(uint8_t* id, const char* value) { pexla::SetValueProperty(pexla::IdText(id), "UIImagePickerController", "set_cameraViewTransform", "cameraViewTransform", value, "AffineTransform"); }
char* PX_UIImagePickerController_get_delegate(uint8_t* id) { return pexla::GetObjectProperty(pexla::IdText(id), "UIImagePickerController", "get_delegate", "delegate"); }
void PX_UIImagePickerController_set_delegate(uint8_t* id, const char* value) { pexla::SetObjectProperty(pexla::IdText(id), "UIImagePickerController", "set_delegate", "delegate", value, "NSObject", true); }
char* PX_UIImagePickerController_get_mediaTypes(uint8_t* id) { return pexla::GetValueProperty(pexla::IdText(id), "UIImagePickerController", "get_mediaTypes", "mediaTypes"); }
void PX_UIImagePickerController_set_mediaTypes(uint8_t* id, const char* value) { pexla::SetValueProperty(pexla::IdText(id), "UIImagePickerController", "set_mediaTypes", "mediaTypes", value, "Array"); }
int32_t PX_UIImagePickerController_get_showsCameraControls(uint8_t* id) { return pexla::GetBoolProperty(pexla::IdText(id), "UIImagePickerController", "get_showsCameraControls", "showsCameraControls"); }
void PX_UIImagePickerController_set_showsCameraControls(uint8_t* id, int32_t value) { pexla::SetBoolProperty(pexla::IdText(id), "UIImagePickerController", "set_showsCameraControls", "showsCameraControls", value); }
uint32_t PX_UIImagePickerController_get_sourceType(uint8_t* id) { return pexla::GetUIntProperty(pexla::IdText(id), "UIImagePickerController", "get_sourceType", "sourceType"); }
void PX_UIImagePickerController_set_sourceType(uint8_t* id, uint32_t value) { pexla::SetUIntProperty(pexla::IdText(id), "UIImagePickerController", "set_sourceType", "sourceType", value); }
double PX_UIImagePickerController_get_videoMaximumDuration(uint8_t* id) { return pexla::GetDoubleProperty(pexla::IdText(id), "UIImagePickerController", "get_videoMaximumDuration", "videoMaximumDuration"); }
void PX_UIImagePickerController_set_videoMaximumDuration(uint8_t* id, double value) { pexla::SetDoubleProperty(pexla::IdText(id), "UIImagePickerController", "set_videoMaximumDuration", "videoMaximumDuration", value); }
uint32_t PX_UIImagePickerController_get_videoQuality(uint8_t* id) { return pexla::GetUIntProperty(pexla::IdText(id), "UIImagePickerController", "get_videoQuality", "videoQuality"); }
void PX_UIImagePickerController_set_videoQuality(uint8_t* id, uint32_t value) { pexla::SetUIntProperty(pexla::IdText(id), "UIImagePickerController", "set_videoQuality", "videoQuality", value); }
}
