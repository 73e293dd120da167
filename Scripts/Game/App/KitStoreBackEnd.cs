using System;
using System.Runtime.InteropServices;
using QuarnEngine;

// The store back end over the platform's store kit (kind 0). The kit starts with the store
// singleton; at its start it delivers again every purchase that the game has not finished. Its
// answers arrive as messages to this component's game object, a frame or more after the ask.
// A success answers the purchase under way through its callback; any other success (one
// delivered again, or a second delivery of the same transaction) goes to the application
// controller, which grants each transaction once. In test runs a text asset of the bundle
// scripts the kit's answers.
public class KitStoreBackEnd : StoreBackEnd
{
    public const string ScriptResourceName = "storekit";
    public const string NoKitNotice = "The store kit did not start";
    public const string StrayFailureNotice = "A store failure for no purchase under way: ";
    public const string NotFinishedNotice = "The store kit kept the transaction: ";

    [DllImport("__Internal")] static extern int QK_StoreKit_Start(string receiver);
    [DllImport("__Internal")] static extern int QK_StoreKit_SetScript(string text);
    [DllImport("__Internal")] static extern string QK_StoreKit_Price(string productId);
    [DllImport("__Internal")] static extern int QK_StoreKit_IsOwned(string productId);
    [DllImport("__Internal")] static extern void QK_StoreKit_AddPayment(string productId);
    [DllImport("__Internal")] static extern void QK_StoreKit_Restore();
    [DllImport("__Internal")] static extern int QK_StoreKit_Finish(string transactionId);

    public bool kitStarted;
    string purchaseProduct;
    Action<string, PurchaseEvent> purchaseSucceeded;
    Action<string> purchaseFailed;
    Action restoreCompleted;
    Action<string> restoreFailed;

    public override void Init()
    {
        base.Init();
        StartKit();
    }

    // Starts the kit, or names this object as its answers' receiver when it runs; the bundle's
    // script is read once, when the kit starts.
    void StartKit()
    {
        string receiver = (transform.parent == null ? "/" : "") + gameObject.name;
        int started = QK_StoreKit_Start(receiver);
        kitStarted = started > 0;
        if (!kitStarted)
        {
            Debug.LogWarning(NoKitNotice);
            return;
        }
        if (started != 2)
            return;
        TextAsset script = Resources.Load(ScriptResourceName, typeof(TextAsset)) as TextAsset;
        if (script != null)
            QK_StoreKit_SetScript(script.text);
    }

    public override void Initialise(bool flag) { StartKit(); }

    public override void Purchase(string productId, Action<string, PurchaseEvent> succeeded, Action<string> failed)
    {
        StartKit();
        purchaseProduct = productId;
        purchaseSucceeded = succeeded;
        purchaseFailed = failed;
        QK_StoreKit_AddPayment(productId);
    }

    public override string Price(string productId)
    {
        string price = kitStarted ? QK_StoreKit_Price(productId) : null;
        return string.IsNullOrEmpty(price) ? null : price;
    }

    public override bool IsOwned(string productId) { return kitStarted && QK_StoreKit_IsOwned(productId) == 1; }

    public override void Restore(Action completed, Action<string> failed)
    {
        StartKit();
        restoreCompleted = completed;
        restoreFailed = failed;
        QK_StoreKit_Restore();
    }

    // The kit keeps no restored transaction: only a purchase's is finished.
    public override void Finish(PurchaseEvent record)
    {
        if (record.restored)
            return;
        if (QK_StoreKit_Finish(record.receipt) != 1)
            Debug.Log(NotFinishedNotice + record.receipt);
    }

    // ---- the kit's answers: fields on lines of their own

    public void OnKitPurchased(string text)
    {
        string[] f = text.Split('\n');
        if (f.Length < 4)
            return;
        PurchaseEvent record = new PurchaseEvent();
        record.receipt = f[0];
        record.productId = f[1];
        record.price = f[2];
        record.restored = f[3] == "1";
        Action<string, PurchaseEvent> succeeded = null;
        // No restore runs during a purchase: a restored delivery of the product under way is
        // the kit's answer to buying an owned one-time product again.
        if (purchaseSucceeded != null && record.productId == purchaseProduct)
        {
            succeeded = purchaseSucceeded;
            ClearPurchase();
        }
        else if (GameAppController.Instance != null)
            succeeded = GameAppController.Instance.OnPurchaseSucceeded;
        if (succeeded != null)
            succeeded(record.productId, record);
    }

    public void OnKitPurchaseFailed(string text)
    {
        int cut = text.IndexOf('\n');
        string productId = cut < 0 ? text : text.Substring(0, cut);
        string error = cut < 0 ? "" : text.Substring(cut + 1);
        if (purchaseFailed == null || productId != purchaseProduct)
        {
            Debug.Log(StrayFailureNotice + productId + ": " + error);
            return;
        }
        Action<string> failed = purchaseFailed;
        ClearPurchase();
        failed(error);
    }

    public void OnKitRestoreCompleted(string unused)
    {
        Action completed = restoreCompleted;
        restoreCompleted = null;
        restoreFailed = null;
        if (completed != null)
            completed();
    }

    public void OnKitRestoreFailed(string error)
    {
        Action<string> failed = restoreFailed;
        restoreCompleted = null;
        restoreFailed = null;
        if (failed != null)
            failed(error);
    }

    void ClearPurchase()
    {
        purchaseProduct = null;
        purchaseSucceeded = null;
        purchaseFailed = null;
    }
}
