// Small URL services of the shell: opening a URL with the desktop (`xdg-open`, started
// directly, never through a shell, with the URL as its one argument; only http and https URLs
// are handed on, since the opener runs whatever handler a scheme or a file names), the
// header-map conversion for web requests, the abrupt end for unhandled exceptions, and a web
// view controller that shows no pages here (every load fails at once with the error page).
#pragma once

#include "Classes/Quarn/WWWConnection.h"
#include "Platform/UIKit/UIView.h"

#include <functional>
#include <map>
#include <string>

namespace Quarn
{
// Answers whether the URL was handed to the opener.
bool OpenURL(const std::string& url);
// Tests: replaces `xdg-open` (null restores it).
void SetURLOpenerForTests(std::function<bool(const std::string& url)> opener);

// Every pair in key order.
WWWHeaderList StringMapToDictionary(const std::map<std::string, std::string>& map);

[[noreturn]] void HandleUnhandledException();

// Text made safe to stand in HTML (&, <, >, " and ').
std::string EscapeHTML(const std::string& text);

class WebViewController
{
public:
    struct WebView
    {
        Rect frame{0, 16, 320, 432};
        bool scalesPageToFit = true;
        bool inWindow = false;
        std::string loadedHTML;
        std::string requestedURL;
    };
    struct Button
    {
        Rect frame{0, 448, 320, 32};
        std::string title = "Close";
        bool inWindow = false;
    };

    WebViewController();
    // Shows the page's views and the status bar and loads the URL (which fails here).
    void load(const std::string& url);
    // The close button: removes the views, hides the status bar, resumes the player.
    void action();
    // webView:didFailLoadWithError: (no page ever starts or finishes loading here, so
    // webViewDidStartLoad: and webViewDidFinishLoad: never come).
    void webViewDidFailLoadWithError(const std::string& localizedDescription);

    const WebView& webView() const { return m_webView; }
    const Button& closeButton() const { return m_closeButton; }
    bool statusBarShown() const { return m_StatusBarShown; }
    // How the close button resumes the player (by default the controller's QuarnPause(0)).
    static void SetResumePlayerFunction(std::function<void()> resume);

private:
    WebView m_webView;
    Button m_closeButton;
    bool m_StatusBarShown = false;
};
} // namespace Quarn
