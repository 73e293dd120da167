using System;
using QuarnEngine;

// The store's record of one completed purchase. The store fills the product, its price text
// and the receipt (the store's transaction id, which names the purchase for good); the
// application controller writes the four game fields before it reports the purchase.
public class PurchaseEvent
{
    public string productId = "";
    public string price = "";
    public string receipt = "";
    public bool restored;
    public int level;
    public string location = "";
    public int premiumBalance;
    public int premiumAmount;
}

// One way of reaching a store. The store singleton talks to the first back end of its list
// whose kind is 0. Every answer comes later, on the main thread, through the callbacks given;
// a success stays unfinished in the store (and comes again) until the game has stored its
// reward and calls Finish.
public abstract class StoreBackEnd : GameBehaviour
{
    public int kind;

    public abstract void Initialise(bool flag);

    public abstract void Purchase(string productId, Action<string, PurchaseEvent> succeeded, Action<string> failed);

    // The store's localised price text, or null when it has none.
    public abstract string Price(string productId);

    public abstract bool IsOwned(string productId);

    // Reports each restored product through GameAppController.OnPurchaseSucceeded, then calls
    // one of the two callbacks.
    public abstract void Restore(Action completed, Action<string> failed);

    public abstract void Finish(PurchaseEvent record);
}

// The store singleton of the start-up scene: it forwards each operation to its active back end.
public class StoreManager : Singleton<StoreBackEnd>
{
    // The store's error text of a purchase that the player cancelled.
    public const string CancelledText = "The purchase was cancelled";
    public const string NoBackEndText = "No store is set up";
    public const string NoPriceText = "--";
    public const string NoBackEndNotice = "No active store back end";

    public static new StoreManager Instance { get { return Singleton<StoreBackEnd>.Instance as StoreManager; } }

    // The first back end of kind 0, or none.
    public StoreBackEnd ActiveBackEnd()
    {
        if (components != null)
            foreach (StoreBackEnd b in components)
                if (b != null && b.kind == 0)
                    return b;
        return null;
    }

    public void ResolvePurchaseEvent01(bool flag)
    {
        StoreBackEnd b = ActiveBackEnd();
        if (b != null)
            b.Initialise(flag);
        else
            Log(NoBackEndNotice);
    }

    public void ResolvePurchaseEvent02(string productId, Action<string, PurchaseEvent> succeeded, Action<string> failed)
    {
        StoreBackEnd b = ActiveBackEnd();
        if (b != null)
            b.Purchase(productId, succeeded, failed);
        else
        {
            Log(NoBackEndNotice);
            if (failed != null)
                failed(NoBackEndText);
        }
    }

    public string ResolvePurchaseEvent03(string productId)
    {
        StoreBackEnd b = ActiveBackEnd();
        string price = b != null ? b.Price(productId) : null;
        return price ?? NoPriceText;
    }

    public bool ResolvePurchaseEvent04(string productId, Action succeeded, Action<string> failed)
    {
        StoreBackEnd b = ActiveBackEnd();
        return b != null && b.IsOwned(productId);
    }

    public void ResolvePurchaseEvent05(Action completed, Action<string> failed)
    {
        StoreBackEnd b = ActiveBackEnd();
        if (b != null)
            b.Restore(completed, failed);
        else
        {
            Log(NoBackEndNotice);
            if (failed != null)
                failed(NoBackEndText);
        }
    }

    // The game has stored the reward of this purchase: the store may forget it.
    public void FinishTransaction(PurchaseEvent record)
    {
        StoreBackEnd b = ActiveBackEnd();
        if (b != null && record != null)
            b.Finish(record);
    }
}
