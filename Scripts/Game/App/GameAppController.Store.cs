using System;
using System.Collections.Generic;
using QuarnEngine;

// Store purchases and their rewards. One store operation (a purchase or a restore) runs at a
// time, under the progress overlay and with the screen orientation held. A success is granted
// once per store transaction: its reward, the transaction id (in a short list under its own
// key), the game state and the preferences file are all stored before the store is told to
// finish the transaction, so a crash at any point either re-delivers a purchase that was not
// granted yet, or re-delivers one whose id is listed and is then only finished.
public partial class GameAppController
{
    // Without a store: what the price labels show, and a restore's error text.
    public const string StoreUnavailableText = "--";
    public const string StoreBusyText = "Another store operation is under way";
    public const string PriceRequestNotice = "Price asked for: ";
    public const string PurchaseNotice = "Purchase: ";
    public const string PurchaseRefusedNotice = "A store operation is under way; purchase refused: ";
    public const string SucceededNotice = "Purchase succeeded: ";
    public const string AlreadyGrantedNotice = "Purchase already granted, finishing it: ";
    public const string UnknownProductNotice = "A purchase of a product the game does not sell stays unfinished: ";
    public const string FailedNotice = "Purchase failed: ";
    public const string RestoreNotice = "Restoring purchases";
    public const string RestoreRefusedNotice = "A store operation is under way; restore refused";
    public const string RestoreCompletedNotice = "Restore completed";
    public const string RestoreFailedNoticeText = "Restore failed: ";
    public const string OwnedNotice = "Owned: ";
    public const string NoMenuNotice = "The extra-lives upgrade is granted; no menu to show it";
    public const string NoSessionNotice = "The second upgrade is granted; no play session to end";
    // The preference that lists the transactions already granted, newest last.
    public const string GrantedTransactionsKey = "storeGrantedTransactions";
    public const int GrantedTransactionsKept = 64;
    const char GrantedSeparator = ' ';

    // Set by callers before a purchase: the texts the purchase answer shows.
    public string purchaseName = "";
    public string rewardText = "";
    // Every purchase started, in order (the log's record).
    public readonly List<string> purchases = new List<string>();
    // The product of the purchase under way.
    public string purchaseProduct;

    static Dictionary<string, int> productIndexMap;
    static Dictionary<string, int> cancelErrorMap;

    static StoreManager Store() { return StoreManager.Instance; }

    public void InitStore(bool flag)
    {
        StoreManager store = Store();
        if (store != null)
            store.ResolvePurchaseEvent01(flag);
    }

    public string GetProductPrice(string productId)
    {
        StoreManager store = Store();
        if (store == null)
            return StoreUnavailableText;
        Debug.Log(PriceRequestNotice + productId);
        return store.ResolvePurchaseEvent03(productId);
    }

    public bool IsProductOwned(string productId)
    {
        StoreManager store = Store();
        if (store == null)
            return false;
        bool owned = store.ResolvePurchaseEvent04(productId, null, null);
        Debug.Log(OwnedNotice + productId + " " + owned);
        return owned;
    }

    public void BuyProduct(string productId, Action<int> callback)
    {
        StoreManager store = Store();
        if (store == null)
            return;
        if (storeBusy)
        {
            Debug.Log(PurchaseRefusedNotice + productId);
            return;
        }
        Debug.Log(PurchaseNotice + productId);
        purchases.Add(productId);
        storeBusy = true;
        savedOrientation = (int)Screen.orientation;
        ShowProgressOverlay(TextTable.Get(TextKeys.StorePurchasing));
        purchaseCallback = callback;
        purchaseProduct = productId;
        store.ResolvePurchaseEvent02(productId, OnPurchaseSucceeded, OnPurchaseFailed);
    }

    static int ProductIndex(string productId)
    {
        if (productIndexMap == null)
        {
            productIndexMap = new Dictionary<string, int>(StoreProducts.Count);
            for (int i = 0; i < StoreProducts.Count; i++)
                productIndexMap[StoreProducts.ids[i]] = i;
        }
        int index;
        if (productId == null || !productIndexMap.TryGetValue(productId, out index) || index >= StoreProducts.Count)
            return -1;
        return index;
    }

    public void OnPurchaseSucceeded(string productId, PurchaseEvent record)
    {
        Debug.Log(SucceededNotice + productId);
        string transaction = record != null ? record.receipt : null;
        bool identified = IsTransactionId(transaction);
        if (identified && !restoring && IsGranted(transaction))
        {
            // A duplicated or re-delivered success: its reward is stored already.
            Debug.Log(AlreadyGrantedNotice + transaction);
            FinishTransaction(record);
            return;
        }
        // A success of a purchase other than the one under way (a delivery left over from an
        // earlier run) is granted but leaves the one under way alone.
        bool other = storeBusy && !restoring && productId != purchaseProduct;
        int index = ProductIndex(productId);
        if (index < 0)
        {
            // Neither granted nor lost: the store keeps it for a later version of the game.
            // The purchase under way learns of the failure (its own answer, should it come
            // later, is still granted).
            Debug.LogError(UnknownProductNotice + productId);
            if (storeBusy && !restoring)
                EndPurchase(-1);
            return;
        }
        int amount = StoreProducts.Result(index);
        if (index == 0)
            GrantExtraLives();
        else if (index == 1)
            GrantSecondUpgrade();
        if (restoring)
        {
            // A restore re-grants only the one-time products; any other delivery stays
            // unfinished and comes again at the next start.
            if (StoreProducts.IsOneTime(index))
            {
                PlayerPrefs.Save();
                FinishTransaction(record);
            }
            return;
        }
        if (record != null)
        {
            record.level = GameState.level;
            record.location = "";
            record.premiumBalance = GameState.coins;
            record.premiumAmount = amount >= 0 ? amount : 0;
        }
        if (amount > 0)
            GameState.AddCoins(amount);
        if (identified)
            RememberGranted(transaction);
        GameState.SaveAll();
        PlayerPrefs.Save();
        FinishTransaction(record);
        if (record != null && VantrelGameAnalytics.Instance != null)
            VantrelGameAnalytics.Instance.RecordPurchase(record);
        PostProgress(false);
        if (other)
            RefreshMapCounters();
        else
            EndPurchase(amount);
    }

    void GrantExtraLives()
    {
        if (GameState.extraLivesOwned <= 0)
        {
            GameState.extraLivesOwned = 1;
            GameState.maxLives = 8;
            GameState.lives = GameState.maxLives;
            // The refill is stored with the upgrade: a restore saves nothing else, and a stop
            // before the next save would otherwise leave the upgrade with the old lives.
            GameState.StoreInt(GameState.Keys.extraLivesOwned, GameState.extraLivesOwned);
            GameState.StoreInt(GameState.Keys.lives, GameState.lives);
        }
        MenuController menu = (MenuController)FindObjectOfType(typeof(MenuController));
        if (menu != null)
            menu.OpenScreen();
        else
            Debug.LogWarning(NoMenuNotice);
    }

    void GrantSecondUpgrade()
    {
        GameState.continueOfferMode = 1;
        GameState.StoreInt(GameState.Keys.continueOfferMode, GameState.continueOfferMode);
        PlaySession session = (PlaySession)FindObjectOfType(typeof(PlaySession));
        if (session != null)
            session.EndRound();
        else
            Debug.LogWarning(NoSessionNotice);
    }

    void FinishTransaction(PurchaseEvent record)
    {
        StoreManager store = Store();
        if (store != null && record != null)
            store.FinishTransaction(record);
    }

    // The purchase under way has ended: its callback runs once and is then forgotten, so that a
    // screen gone since is never called later.
    void EndPurchase(int result)
    {
        storeBusy = false;
        HideProgressOverlay();
        SetScreenOrientation(5);
        Action<int> callback = purchaseCallback;
        purchaseCallback = null;
        purchaseProduct = null;
        if (callback != null)
            callback(result);
        else
            RefreshMapCounters();
    }

    static void RefreshMapCounters()
    {
        WorldMap map = WorldMap.Instance;
        if (map != null && map.menu != null)
            map.menu.RefreshCounters();
    }

    public void OnPurchaseFailed(string error)
    {
        Debug.Log(FailedNotice + error);
        if (cancelErrorMap == null)
        {
            cancelErrorMap = new Dictionary<string, int>(1);
            cancelErrorMap[StoreManager.CancelledText] = 0;
        }
        int result;
        if (error == null || !cancelErrorMap.TryGetValue(error, out result))
            result = -1;
        EndPurchase(result);
    }

    public void RestorePurchases(Action done, Action<string> failed)
    {
        StoreManager store = Store();
        if (store == null)
        {
            if (failed != null)
                failed(StoreUnavailableText);
            return;
        }
        if (storeBusy)
        {
            // A restore would take the purchase's success for a restored one and grant nothing.
            Debug.Log(RestoreRefusedNotice);
            if (failed != null)
                failed(StoreBusyText);
            return;
        }
        Debug.Log(RestoreNotice);
        storeBusy = true;
        restoring = true;
        savedOrientation = (int)Screen.orientation;
        restoreDoneCallback = done;
        restoreFailedCallback = failed;
        ShowProgressOverlay(TextTable.Get(TextKeys.StoreRestoring));
        if (WorldMap.Instance != null)
            WorldMap.Instance.RestartCharacters();
        store.ResolvePurchaseEvent05(OnRestoreCompleted, OnRestoreFailed);
        if (WorldMap.Instance != null)
            WorldMap.Instance.RestartCharacters();
    }

    void EndRestore()
    {
        storeBusy = false;
        restoring = false;
        HideProgressOverlay();
        SetScreenOrientation(5);
    }

    public void OnRestoreCompleted()
    {
        Debug.Log(RestoreCompletedNotice);
        EndRestore();
        Action done = restoreDoneCallback;
        restoreDoneCallback = null;
        restoreFailedCallback = null;
        if (done != null)
            done();
    }

    public void OnRestoreFailed(string error)
    {
        Debug.Log(RestoreFailedNoticeText + error);
        EndRestore();
        Action<string> failed = restoreFailedCallback;
        restoreDoneCallback = null;
        restoreFailedCallback = null;
        if (failed != null)
            failed(error);
    }

    // ---- the transactions already granted

    static bool IsTransactionId(string id)
    {
        return !string.IsNullOrEmpty(id) && id.IndexOf(GrantedSeparator) < 0;
    }

    static List<string> GrantedTransactions()
    {
        string text = PlayerPrefs.GetString(GrantedTransactionsKey, "");
        return new List<string>(text.Split(new char[] { GrantedSeparator }, StringSplitOptions.RemoveEmptyEntries));
    }

    public static bool IsGranted(string transaction) { return GrantedTransactions().Contains(transaction); }

    static void RememberGranted(string transaction)
    {
        List<string> ids = GrantedTransactions();
        ids.Add(transaction);
        if (ids.Count > GrantedTransactionsKept)
            ids.RemoveRange(0, ids.Count - GrantedTransactionsKept);
        PlayerPrefs.SetString(GrantedTransactionsKey, string.Join(GrantedSeparator.ToString(), ids.ToArray()));
    }
}
