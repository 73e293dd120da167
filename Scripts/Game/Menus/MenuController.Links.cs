using System;
using QuarnEngine;

// The link openers of the links screen and the first-run question: each opens one web
// address of the program settings in the system browser, and only an https or loopback one.
public partial class MenuController
{
    public void OpenLinkA() { OpenUrlRoutine.OpenIfUsable(ProgramSettings.Current.linkA); }

    public void OpenLinkB() { OpenUrlRoutine.OpenIfUsable(ProgramSettings.Current.linkB); }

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
