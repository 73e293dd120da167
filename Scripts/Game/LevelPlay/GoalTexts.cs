// The goal description of a level, chosen by what the level asks: the one the level start
// shows on its strip (with the strip's icon, the music track and the level kind its analytics
// event names) and the one the pre-level panel and the level start screens show of a level
// that is not being played. Nothing here touches the engine: the level builder runs the same
// rules over the level plan, so that no level ships whose description names another goal.

// The text of a key in the current text table.
public delegate string TextLookup(string key);

// What a level asks, as the descriptions read it.
public struct LevelGoals
{
    public bool comboGoal;    // a combination goal is on (its first kind above -1, its target above 0)
    public bool specialGoal;  // some special target above 0
    public bool oddSpecials;  // some special target off the tens
    public bool itemGoal;     // some item (goal piece) target above 0
    public int dropTarget;    // floor tiles to clear; none makes a score level
    public int starScore1, moveLimit, timeLimit;

    public bool IsTimeLevel { get { return timeLimit > 0; } }
}

public struct GoalIntro
{
    public string text;
    public int icon;      // the strip's icon (GoalTexts.*Icon), -1 for none
    public int track;     // the level music's track
    public string kind;   // the level kind the analytics event names, null for no event
}

public static class GoalTexts
{
    public const int DropIcon = 0, ItemIcon = 1, ScoreIcon = 2, OddTargetsIcon = 3, SpecialIcon = 4, TimeIcon = 5;
    public const string KindOddTargets = "odd_targets";
    public const string KindItems = "items";
    public const string KindDrop = "drop";
    // The score and time kinds are the keys of their captions.
    public const string KindScore = TextKeys.CaptionScore;
    public const string KindTime = TextKeys.CaptionTime;
    const string WordSeparator = TextTableFormat.WordSeparator;

    static string Number(int n) { return n.ToString(System.Globalization.CultureInfo.InvariantCulture); }

    public static string ScoreInMoves(LevelGoals g, TextLookup get)
    {
        string w = WordSeparator;
        return get(TextKeys.ScoreMoves1) + w + Number(g.starScore1) + w + get(TextKeys.ScoreMoves2) + w + Number(g.moveLimit) + w + get(TextKeys.ScoreMoves3);
    }

    public static string ScoreInTime(LevelGoals g, TextLookup get)
    {
        string w = WordSeparator;
        return get(TextKeys.ScoreTime1) + w + Number(g.starScore1) + w + get(TextKeys.ScoreTime2) + w + Number(g.timeLimit) + w + get(TextKeys.ScoreTime3);
    }

    public static string ItemsInTime(LevelGoals g, TextLookup get)
    {
        return get(TextKeys.ItemTime1) + WordSeparator + Number(g.timeLimit) + WordSeparator + get(TextKeys.ItemTime2);
    }

    public static string FloorsInTime(LevelGoals g, TextLookup get)
    {
        return get(TextKeys.DropTime1) + WordSeparator + Number(g.timeLimit) + WordSeparator + get(TextKeys.DropTime2);
    }

    // The description of a time level. One that asks for floor tiles and no goal pieces is not
    // a score level: it is won by its floor tiles, whatever its score (the completion raises the
    // score to the first star), so it names its floor tiles and its seconds where the score
    // text would send the player after points that decide nothing.
    static string TimeText(LevelGoals g, TextLookup get, bool intro)
    {
        if (g.itemGoal)
            return intro ? get(TextKeys.ItemTime1) + WordSeparator + Number(g.timeLimit) + get(TextKeys.ItemTime2) : ItemsInTime(g, get);
        if (g.dropTarget > 0)
            return FloorsInTime(g, get);
        return ScoreInTime(g, get);
    }

    // The level start's strip. A move level is named by its goal in the order the panels'
    // description takes (odd special targets, goal pieces, floor tiles, then the score): a
    // goal-pieces level has no floor tiles and so counts as a score level, and naming it by
    // its score would announce it as a plain score level while its goal slots count the goal
    // pieces it is about and the pre-level panel has just named them.
    public static GoalIntro Intro(LevelGoals g, bool oddSpecialTargets, bool scoreLevel, TextLookup get)
    {
        GoalIntro r = new GoalIntro();
        r.text = "";
        r.icon = -1;
        r.track = 1;
        if (g.comboGoal || (!oddSpecialTargets && g.specialGoal))
        {
            r.text = get(TextKeys.SpecialGoal);
            r.icon = SpecialIcon;
            return r;
        }
        if (g.IsTimeLevel)
        {
            r.text = TimeText(g, get, true);
            r.icon = TimeIcon;
            r.track = 0;
            r.kind = KindTime;
        }
        else if (oddSpecialTargets)
        {
            r.text = get(TextKeys.OddTargets);
            r.icon = OddTargetsIcon;
            r.kind = KindOddTargets;
        }
        else if (g.itemGoal)
        {
            r.text = get(TextKeys.ItemGoal);
            r.icon = ItemIcon;
            r.track = 2;
            r.kind = KindItems;
        }
        else if (g.dropTarget >= 1)
        {
            r.text = get(TextKeys.DropGoal);
            r.icon = DropIcon;
            r.kind = KindDrop;
        }
        else if (scoreLevel)
        {
            r.text = ScoreInMoves(g, get);
            r.icon = ScoreIcon;
            r.kind = KindScore;
        }
        return r;
    }

    // The description of a level from its record alone.
    public static string Describe(LevelGoals g, TextLookup get)
    {
        if (g.comboGoal || (!g.oddSpecials && g.specialGoal))
            return get(TextKeys.SpecialGoal);
        if (g.IsTimeLevel)
            return TimeText(g, get, false);
        if (g.oddSpecials)
            return get(TextKeys.OddTargets);
        if (g.itemGoal)
            return get(TextKeys.ItemGoal);
        if (g.dropTarget > 0)
            return get(TextKeys.DropGoal);
        return ScoreInMoves(g, get);
    }
}
