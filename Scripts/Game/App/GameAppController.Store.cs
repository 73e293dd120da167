using System;
using System.Collections.Generic;
using QuarnEngine;

// The store, in its least form until the store kit is wired: purchases are recorded and wait
// for an answer that the caller's callback receives (the coins granted, 0 cancelled, -1
// failed, -10 a product that is not coins).
public partial class GameAppController
{
    // Set by callers before a purchase: the texts the purchase answer shows.
    public string purchaseName = "";
    public string rewardText = "";
    public bool purchaseInProgress;
    public bool storeInitialised;
    public List<string> purchases = new List<string>();
    public Action<int> pendingPurchase;
    public const string PriceFallback = "--";

    public void InitStore(bool restore)
    {
        LeastCalls.Record("GameAppController.InitStore");
        storeInitialised = true;
    }

    // The store's localised price of a product; without a store a fallback text.
    public string GetProductPrice(string product) { return PriceFallback; }

    public bool IsProductOwned(string product) { return false; }

    public void BuyProduct(string product, Action<int> callback)
    {
        purchases.Add(product);
        purchaseInProgress = true;
        pendingPurchase = callback;
    }

    public Action restoreDone;
    public Action<string> restoreFailed;

    public void RestorePurchases(Action done, Action<string> failed)
    {
        LeastCalls.Record("GameAppController.RestorePurchases");
        restoreDone = done;
        restoreFailed = failed;
    }

    // Answers the pending restore: done without an error, failed with one.
    public void AnswerRestore(string error)
    {
        Action done = restoreDone;
        Action<string> failed = restoreFailed;
        restoreDone = null;
        restoreFailed = null;
        if (error == null && done != null)
            done();
        else if (error != null && failed != null)
            failed(error);
    }

    // Answers the pending purchase (the store's result).
    public void AnswerPurchase(int result)
    {
        Action<int> callback = pendingPurchase;
        pendingPurchase = null;
        purchaseInProgress = false;
        if (callback != null)
            callback(result);
    }
}
