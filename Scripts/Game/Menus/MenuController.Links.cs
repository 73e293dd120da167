using QuarnEngine;

// The links and gift-code screens' link openers, in their least form until those screens are
// built: each records that it was asked and opens nothing.
public partial class MenuController
{
    public void OpenLinkA() { LeastCalls.Record("MenuController.OpenLinkA"); }

    public void OpenLinkB() { LeastCalls.Record("MenuController.OpenLinkB"); }

    public void OpenLinkC() { LeastCalls.Record("MenuController.OpenLinkC"); }
}
