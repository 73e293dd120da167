// What the Application bindings need of the application shell, which lies above the engine's
// areas: the shell fills these hooks at start-up. An unset hook answers the neutral value
// (false, 0, English for the language) and does nothing.
#pragma once

struct ApplicationBindingHooks
{
    bool (*getRunInBackground)() = nullptr;
    void (*setRunInBackground)(bool value) = nullptr;
    int (*getSystemLanguage)() = nullptr;
    int (*getInternetReachability)() = nullptr;
    // Asks the system to open an http or https address; the binding refuses every other
    // scheme before the hook is called, so no other text reaches it.
    void (*openURL)(const char* url) = nullptr;
};
void SetApplicationBindingHooks(const ApplicationBindingHooks& hooks);

// Whether the text is an absolute http or https address (scheme compared without regard to
// case) without control characters: the only addresses OpenURL hands on.
bool IsOpenableURL(const char* url);

// Log forwarding to Application.CallLogCallback: installed by SetLogCallbackDefined.
void ForwardLogEntryToScripts(const char* message, const char* stackTrace, int logType);
