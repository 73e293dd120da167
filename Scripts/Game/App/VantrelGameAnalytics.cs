using QuarnEngine;

// Where the game's analytics events go: a sink that a test installs, or nowhere.
public interface IAnalyticsSink
{
    void Record(string eventName, string value, int count);
}

// The game's analytics component: its events go to the installed sink; with none installed
// they are dropped. Nothing leaves the machine.
public class VantrelGameAnalytics : MonoBehaviour
{
    public const string boosterUsedEvent = "booster_used";

    static VantrelGameAnalytics instance;
    public static IAnalyticsSink sink;

    public static VantrelGameAnalytics Instance
    {
        get { return instance; }
        set { instance = value; }
    }

    public void Awake()
    {
        if (instance == null)
            instance = this;
    }

    // One booster used, by its booster code.
    public void TrackEvent05(string boosterCode, int count)
    {
        if (sink != null)
            sink.Record(boosterUsedEvent, boosterCode, count);
    }

    // The level flow's and the HUD's events, each by its name with one text and one number.
    public const string levelLoadedEvent = "level_loaded";
    public const string levelRowEvent = "level_row";
    public const string levelStartScreenEvent = "level_start_screen";
    public const string levelKindEvent = "level_kind";
    public const string continueBoughtEvent = "continue_bought";
    public const string levelStartedEvent = "level_started";
    public const string levelResultEvent = "level_result";
    public const string levelScoreEvent = "level_score";
    public const string livesBoughtEvent = "lives_bought";
    public const string boosterBoughtEvent = "booster_bought";
    public const string continueCoinsEvent = "continue_coins";

    void Send(string name, string value, int count)
    {
        if (sink != null)
            sink.Record(name, value, count);
    }

    static string Text(int n) { return n.ToString(System.Globalization.CultureInfo.InvariantCulture); }

    // A completed store purchase: its product and the coins it granted.
    public const string purchaseEvent = "purchase";

    public void RecordPurchase(PurchaseEvent record) { Send(purchaseEvent, record.productId, record.premiumAmount); }

    public void TrackEvent01(LevelSettings settings) { Send(levelLoadedEvent, settings != null ? settings.name : "", settings != null ? settings.moveLimit : 0); }

    public void TrackEvent02(string row) { Send(levelRowEvent, row, 0); }

    public void TrackEvent03(int level) { Send(levelStartScreenEvent, "", level); }

    public void TrackEvent04(string label) { Send(levelKindEvent, label, 0); }

    // A continue was bought.
    public void TrackEvent05() { Send(continueBoughtEvent, "", 1); }

    public void TrackEvent06() { Send(levelStartedEvent, "", 1); }

    // The level's result: 1 won, 0 lost, -1 abandoned.
    public void TrackEvent07(int level, int result) { Send(levelResultEvent, Text(level), result); }

    public void TrackEvent08(int level, int score) { Send(levelScoreEvent, Text(level), score); }

    public void TrackEvent09(int livesBought, int price) { Send(livesBoughtEvent, Text(livesBought), price); }

    public void TrackEvent10(int item, int price) { Send(boosterBoughtEvent, Text(item), price); }

    public void TrackEvent11(int price, int item) { Send(continueCoinsEvent, Text(item), price); }

    // The map's level choice: the level number, then the name of its level data.
    public const string levelChosenEvent = "level_chosen";
    public const string levelDataChosenEvent = "level_data_chosen";

    public void TrackLevelChosen(int level) { Send(levelChosenEvent, "", level); }

    public void TrackLevelDataChosen(string name) { Send(levelDataChosenEvent, name ?? "", 0); }

    // The episode gate: keys bought for coins (the price), a key from a friend's help and a key
    // from the hidden-items search (the key count after it).
    public const string gateKeysBoughtEvent = "gate_keys_bought";
    public const string gateHelpKeyEvent = "gate_help_key";
    public const string gateSearchKeyEvent = "gate_search_key";

    public void TrackEvent12(int price) { Send(gateKeysBoughtEvent, "", price); }

    public void TrackEvent13(int keys) { Send(gateHelpKeyEvent, "", keys); }

    public void TrackEvent14(int keys) { Send(gateSearchKeyEvent, "", keys); }
}
