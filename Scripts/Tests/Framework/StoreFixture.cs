using System;
using System.Collections.Generic;
using System.Globalization;
using QuarnEngine;

namespace QuarnTests
{
    // A store back end that the test answers: it records each purchase and waits until the
    // test calls Succeed, Fail, Cancel or Answer; a restore waits for CompleteRestore or
    // FailRestore. It counts what the game finishes.
    public class TestStoreBackEnd : StoreBackEnd
    {
        public readonly List<string> bought = new List<string>();
        public readonly List<string> finished = new List<string>();
        public readonly HashSet<string> owned = new HashSet<string>();
        public readonly Dictionary<string, string> prices = new Dictionary<string, string>();
        public int initialisations;
        public int nextTransaction = 1;

        public string pendingProduct;
        Action<string, PurchaseEvent> pendingSucceeded;
        Action<string> pendingFailed;
        public bool restorePending;
        Action restoreCompleted;
        Action<string> restoreFailed;

        public void Reset()
        {
            bought.Clear();
            finished.Clear();
            owned.Clear();
            prices.Clear();
            initialisations = 0;
            pendingProduct = null;
            pendingSucceeded = null;
            pendingFailed = null;
            restorePending = false;
            restoreCompleted = null;
            restoreFailed = null;
        }

        public override void Initialise(bool flag) { initialisations++; }

        public override void Purchase(string productId, Action<string, PurchaseEvent> succeeded, Action<string> failed)
        {
            bought.Add(productId);
            pendingProduct = productId;
            pendingSucceeded = succeeded;
            pendingFailed = failed;
        }

        public override string Price(string productId)
        {
            string price;
            return prices.TryGetValue(productId, out price) ? price : null;
        }

        public override bool IsOwned(string productId) { return owned.Contains(productId); }

        public override void Restore(Action completed, Action<string> failed)
        {
            restorePending = true;
            restoreCompleted = completed;
            restoreFailed = failed;
        }

        public override void Finish(PurchaseEvent record) { finished.Add(record.receipt); }

        public PurchaseEvent Record(string productId)
        {
            PurchaseEvent record = new PurchaseEvent();
            record.productId = productId;
            record.receipt = "t" + (nextTransaction++).ToString(CultureInfo.InvariantCulture);
            return record;
        }

        // The purchase under way went through; answers the record handed to the game.
        public PurchaseEvent Succeed() { return Succeed(pendingProduct); }

        // A success for the given product id (the store may report another id than asked).
        public PurchaseEvent Succeed(string productId)
        {
            PurchaseEvent record = Record(productId);
            Deliver(productId, record);
            return record;
        }

        // Hands a success to the game as the purchase's callback (also a second time).
        public void Deliver(string productId, PurchaseEvent record)
        {
            Action<string, PurchaseEvent> succeeded = pendingSucceeded;
            pendingProduct = null;
            if (succeeded != null)
                succeeded(productId, record);
            else
                GameAppController.Instance.OnPurchaseSucceeded(productId, record);
        }

        public void Fail(string error)
        {
            Action<string> failed = pendingFailed;
            pendingProduct = null;
            pendingSucceeded = null;
            pendingFailed = null;
            if (failed != null)
                failed(error);
        }

        public void Cancel() { Fail(StoreManager.CancelledText); }

        // The purchaser's result as the store's answer: > 0 or -10 a success of the purchase
        // under way, 0 a cancel, anything else a failure.
        public void Answer(int result)
        {
            if (result > 0 || result == StoreProducts.OneTimeResult)
                Succeed();
            else if (result == 0)
                Cancel();
            else
                Fail("The store could not be reached");
        }

        // Reports each product as restored, then the restore's end.
        public void CompleteRestore(params string[] products)
        {
            foreach (string p in products)
            {
                PurchaseEvent record = Record(p);
                record.restored = true;
                GameAppController.Instance.OnPurchaseSucceeded(p, record);
            }
            Action completed = restoreCompleted;
            restorePending = false;
            restoreCompleted = null;
            restoreFailed = null;
            if (completed != null)
                completed();
        }

        public void FailRestore(string error)
        {
            Action<string> failed = restoreFailed;
            restorePending = false;
            restoreCompleted = null;
            restoreFailed = null;
            if (failed != null)
                failed(error);
        }
    }

    public static class TestStore
    {
        // The store singleton with a test back end first in its list, made once and kept for
        // the run; each call starts the back end afresh and clears the controller's store state.
        public static TestStoreBackEnd Install()
        {
            StoreManager store = StoreManager.Instance;
            TestStoreBackEnd backEnd;
            if (store == null)
            {
                GameObject o = new GameObject("Test Store");
                backEnd = o.AddComponent<TestStoreBackEnd>();
                store = o.AddComponent<StoreManager>();
                TestRunner.Keep(o);
            }
            else
            {
                backEnd = store.GetComponent<TestStoreBackEnd>();
                if (backEnd == null)
                    backEnd = store.gameObject.AddComponent<TestStoreBackEnd>();
            }
            store.components.Remove(backEnd);
            store.components.Insert(0, backEnd);
            backEnd.Reset();
            GameAppController app = GameAppController.Instance;
            if (app != null)
            {
                app.storeBusy = false;
                app.restoring = false;
                app.purchaseCallback = null;
                app.purchaseProduct = null;
                app.purchases.Clear();
            }
            return backEnd;
        }
    }
}
