// The keys of the texts the game's code looks up in the text table; the base table holds
// every one of them.
public static class TextKeys
{
    public const string ComeBackNotice = "notice_come_back";
    public const string LivesRefilledNotice = "notice_lives_refilled";
    public const string GateNotice = "notice_gate";
    public const string GateOpenNotice = "notice_gate_open";
    public const string TitlePlay = "title_play";
    public const string TitleSettings = "title_settings";
    public const string TitleConnect = "title_connect";
    public const string LevelCaption = "level_caption";
    public const string LivesCaption = "lives_caption";
    public const string CoinsCaption = "coins_caption";
    public const string NextLifeIn = "next_life_in";
    public const string LivesFull = "lives_full";
}
