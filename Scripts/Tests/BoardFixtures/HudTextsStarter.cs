using QuarnEngine;

namespace QuarnTests.Board
{
    // Sets the atlas texts and shows the banner of the HudTexts scene in its first frame, with
    // the screen's world scale measured as the HUD does, so a frame of the scene shows atlas
    // text in both alignments and the banner in mid-flight.
    public class HudTextsStarter : MonoBehaviour
    {
        public PackedImage atlas;
        public AtlasSprite score;
        public AtlasSprite moves;
        public SlidingBanner banner;
        public string scoreText = "4520";
        public string movesText = "12/30";
        public string line1 = "Level 7";
        public string line2 = "Go!";

        void Awake()
        {
            Screen.orientation = ScreenOrientation.Portrait;
        }

        void Start()
        {
            ScreenUtil.ComputeWorldScale();
            atlas.Init();
            score.SetText(scoreText);
            moves.SetText(movesText);
            banner.SetTexts(line1, line2);
            banner.SetLayout(1.0f, 0.0f, 0.0f);
            banner.Show();
        }
    }
}
