// The alert's entry points as scripts call them, and the test hook that cancels a shown alert.
#pragma once

#include <cstdint>

extern "C" {
char* PX_UIAlertView_alloc_initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles_(const char* className, const char* title,
                                                                                               const char* message, const char* delegate,
                                                                                               const char* cancelTitle,
                                                                                               const char* otherTitle);
void PX_UIAlertView_show(uint8_t* idUtf8);
int32_t PX_test_cancelAlert();
}
