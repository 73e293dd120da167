/*
 * Checks and opens web URLs, and keeps the state of a web view that can only show an error page.
 * OpenURL passes a URL on only after IsHttpOrHttpsURL accepts it, then uses g_Opener if one is set
 * and xdg-open otherwise. WebViewController's load marks its views as shown and goes straight to
 * the failure page; action undoes the showing and resumes the player. The opener and the resume
 * function are file-wide, so controllers share them.
 */
#include "Classes/Quarn/URLServices.h"

#include "Classes/QuarnAppController.h"
#include "Runtime/Logging/LogAssert.h"

#include "Platform/Foundation/NetworkLibraries.h"
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <thread>

extern char** environ;

namespace Quarn
{
namespace
{
std::function<bool(const std::string&)> g_Opener;
std::function<void()> g_Resume;

// An absolute http or https URL that parses, without control characters or blanks.
bool IsHttpOrHttpsURL(const std::string& url)
{
    // Unsigned, so that bytes above 0x7f in UTF-8 text do not turn negative and count as control
    // characters.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f)
            return false;
    const CurlLibrary* curl = Curl();
    // Without the curl library no URL can be checked, so all are refused.
    if (!curl)
        return false;
    CURLU* parsed = curl->url();
    char* scheme = nullptr;
    // With no flags set, curl does not guess a missing scheme, so a bare host name such as
    // example.com fails here.
    const bool ok = parsed && curl->url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
                    curl->url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK && scheme &&
                    (std::string(scheme) == "http" || std::string(scheme) == "https");
    // Both calls accept null, so the failure cases need no path of their own.
    curl->free(scheme);
    curl->url_cleanup(parsed);
    return ok;
}

bool SpawnXdgOpen(const std::string& url)
{
    char program[] = "xdg-open";
    // argv needs writable characters, hence the copy.
    std::string argument = url;
    char* argv[] = {program, argument.data(), nullptr};
    pid_t child = 0;
    // Success means only that the program was started; the thread below discards its exit status.
    if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0)
        return false;
    // Reaped in the background, so no zombie is left behind.
    std::thread([child] {
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
    return true;
}
} // namespace

bool OpenURL(const std::string& url)
{
    // Checked before the opener is chosen, so a replaced opener sees only accepted URLs too.
    if (!IsHttpOrHttpsURL(url))
    {
        WarningString(("OpenURL refused a URL that is not http or https: " + url).c_str());
        return false;
    }
    return g_Opener ? g_Opener(url) : SpawnXdgOpen(url);
}

void SetURLOpenerForTests(std::function<bool(const std::string&)> opener) { g_Opener = std::move(opener); }

WWWHeaderList StringMapToDictionary(const std::map<std::string, std::string>& map)
{
    WWWHeaderList dictionary;
    dictionary.reserve(map.size());
    for (const auto& pair : map)
        dictionary.push_back(pair);
    return dictionary;
}

// abort runs no destructors and no exit handlers.
void HandleUnhandledException() { std::abort(); }

std::string EscapeHTML(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        // One pass over the input, so the ampersands written here are not escaped again.
        switch (c)
        {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

WebViewController::WebViewController() = default;

void WebViewController::SetResumePlayerFunction(std::function<void()> resume) { g_Resume = std::move(resume); }

void WebViewController::load(const std::string& url)
{
    m_webView.inWindow = true;
    m_closeButton.inWindow = true;
    m_StatusBarShown = true;
    m_webView.requestedURL = url;
    // No page can be shown on this platform: the load fails at once.
    webViewDidFailLoadWithError("Web pages cannot be shown on this platform (" + url + ")");
}

void WebViewController::action()
{
    m_webView.inWindow = false;
    m_closeButton.inWindow = false;
    m_StatusBarShown = false;
    // A resume function that has been set replaces the controller's own resume; with neither, only
    // the views are hidden.
    if (g_Resume)
        g_Resume();
    else if (QuarnAppController* controller = QuarnAppController::Shared())
        controller->Engine().SetPlayerPause(0);
}

void WebViewController::webViewDidFailLoadWithError(const std::string& description)
{
    // The description may carry the URL or server text: escaped, it stays text.
    m_webView.loadedHTML =
        "<html><center><font size=+5 color='red'>An error occurred:<br>" + EscapeHTML(description) + "</font></center></html>";
}
} // namespace Quarn
