using System;
using QuarnEngine;

// The link openers of the links screen and the first-run question: each opens one web
// address of the program settings in the system browser, and only an https or loopback one.
// This game has no web site of its own: while the settings name no address for the links
// screen's two links (which the first-run question also opens), they show the information
// page instead, so that the button leads somewhere.
public partial class MenuController
{
    public void OpenLinkA() { OpenLinkOrInformation(ProgramSettings.Current.linkA); }

    public void OpenLinkB() { OpenLinkOrInformation(ProgramSettings.Current.linkB); }

    void OpenLinkOrInformation(string address)
    {
        if (string.IsNullOrEmpty(address))
            ShowInformation();
        else
            OpenUrlRoutine.OpenIfUsable(address);
    }

    // The information page (screen 19) with how to play, as a step run by name. Opened from
    // the title it dims what stands behind it, as the options it returns to do.
    public void ShowInformation()
    {
        SetActive(infoHelp, true);
        SetActive(infoAbout, false);
        ShowScreen(19);
        if (currentScreen == 19)
            FadeBackdrop(true);
    }

    // The information page with the about text in place of how to play, titled by the title
    // screen's About caption, as a step run by name.
    public void ShowAbout()
    {
        SetActive(infoHelp, false);
        SetActive(infoAbout, true);
        ShowScreen(19);
        if (currentScreen != 19)
            return;
        FadeBackdrop(true);
        SetLabel(screen19Label, TextTable.Get(TextKeys.TitleAbout), 1.0f, 1.0f);
        SetLabel(aboutVersion, AboutVersionLead + GameState.versionText, aboutVersion != null ? aboutVersion.size : 1.0f, 1.0f);
    }

    public const string AboutVersionLead = "Quarn ";

    public void OpenLinkC() { OpenUrlRoutine.OpenIfUsable(ProgramSettings.Current.linkC); }

    public void OpenLocalizedLink()
    {
        string language = TextTable.currentLanguage, address;
        if (string.IsNullOrEmpty(language) || Array.IndexOf(LanguageCode.all, language) < 0 ||
            !ProgramSettings.Current.localizedLinks.TryGetValue(language, out address))
            return;
        OpenUrlRoutine.OpenIfUsable(address);
    }

    public void OpenLanguageLink()
    {
        if (string.IsNullOrEmpty(ProgramSettings.Current.languageLinkBase))
            return;
        OpenUrlRoutine.OpenIfUsable(ProgramSettings.Current.languageLinkBase + TextTable.currentLanguage);
    }
}
