// The name of every clip the game plays through its sound players. The players' clip lists
// (scene data) carry one clip per name; names not in a player's list play nothing.
public static class SoundNames
{
    // The board.
    public const string Run3 = "run3";
    public const string Run4 = "run4";
    public const string Run5 = "run5";
    public const string Special = "special";
    public const string SpecialAct = "specialAct";
    public const string Line = "line";
    public const string Area = "area";
    public const string Bonus = "bonus";
    public const string BonusPiece = "bonusPiece";
    public const string Release = "release";
    public const string Cast1 = "cast1";
    public const string Cast2 = "cast2";
    public const string Cast3 = "cast3";
    public const string Cast4 = "cast4";
    public const string Cast5 = "cast5";
    public const string Cast6 = "cast6";
    public const string ColourClear = "colourClear";
    public const string StageA = "stageA";
    public const string StageB = "stageB";
    public const string Reward = "reward";
    public const string CoinA = "coinA";
    public const string CoinB = "coinB";
    public const string DoubleArea = "doubleArea";
    public const string LinePair = "linePair";
    public const string LineAndBomb = "lineAndBomb";
    public const string Combo = "combo";
    public const string Cover = "cover";
    public const string DelayedBlast = "delayedBlast";
    public const string SwapBack = "swapBack";
    public const string Swap = "swap";
    public const string BoosterBestRow = "boosterBestRow";
    public const string BoosterBestColumn = "boosterBestColumn";
    public const string BoosterDrop = "boosterDrop";
    public const string BoosterPiece = "boosterPiece";
    public const string BoosterColumn = "boosterColumn";
    public const string BoosterRow = "boosterRow";
    public const string BoosterClear = "boosterClear";
    public const string BoosterStep = "boosterStep";
    // A goal piece leaving its exit for the goal counter.
    public const string GoalFlight = "goalFlight";

    // The level flow: the countdown of a time level, the three stars, goal pieces reaching
    // their slot, the goals met, a result or offer panel, a lost level (A, or B when the board
    // ended it), the three pre-level boosters.
    public const string CountdownTick = "countdownTick";
    public const string Star1 = "star1";
    public const string Star2 = "star2";
    public const string Star3 = "star3";
    public const string GoalPiece = "goalPiece";
    public const string GoalMet = "goalMet";
    public const string Panel = "panel";
    public const string FailA = "failA";
    public const string FailB = "failB";
    public const string PreBoosterA = "preBoosterA";
    public const string PreBoosterB = "preBoosterB";
    public const string PreBoosterC = "preBoosterC";

    public static readonly string[] Stars = { Star1, Star2, Star3 };

    // Board effects.
    public const string BoardTrigger = "boardTrigger";

    // The interface: a button pressed, let go without acting, activated.
    public const string ButtonPress = "buttonPress";
    public const string ButtonRelease = "buttonRelease";
    public const string ButtonClick = "buttonClick";
    // The episode gate's key.
    public const string GateKey = "key";

    // The cast sounds by piece colour 1-6.
    public static readonly string[] Casts = { Cast1, Cast2, Cast3, Cast4, Cast5, Cast6 };

    // Every name above, once: each needs a clip in the game's content.
    public static readonly string[] All = {
        Run3, Run4, Run5, Special, SpecialAct, Line, Area, Bonus, BonusPiece, Release,
        Cast1, Cast2, Cast3, Cast4, Cast5, Cast6, ColourClear, StageA, StageB, Reward, CoinA, CoinB,
        DoubleArea, LinePair, LineAndBomb, Combo, Cover, DelayedBlast, SwapBack, Swap,
        BoosterBestRow, BoosterBestColumn, BoosterDrop, BoosterPiece, BoosterColumn, BoosterRow, GoalFlight,
        CountdownTick, Star1, Star2, Star3, GoalPiece, GoalMet, Panel, FailA, FailB, PreBoosterA, PreBoosterB, PreBoosterC,
    };
}
