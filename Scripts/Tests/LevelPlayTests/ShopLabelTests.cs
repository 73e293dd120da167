using System.Collections;
using QuarnEngine;

namespace QuarnTests.LevelPlay
{
    // The coin shop's pack labels are read against the panel, not over the packs' coin piles:
    // every pack's name, amount and price, in every language, lies clear of every pack's
    // picture and of every other label, the name above its pack and the amount and the price
    // below it in that order.
    public class ShopLabelTests
    {
        // The rectangle (x, y) the shown glyphs of a label cover; false when nothing is drawn.
        static bool GlyphRect(BitmapText label, out Vector3 lo, out Vector3 hi)
        {
            bool any = false;
            lo = hi = Vector3.zero;
            foreach (Renderer g in label.GetComponentsInChildren<Renderer>())
            {
                if (!g.enabled || !g.gameObject.activeInHierarchy || g.gameObject == label.gameObject)
                    continue;
                Bounds b = g.bounds;
                lo = any ? new Vector3(Mathf.Min(lo.x, b.min.x), Mathf.Min(lo.y, b.min.y), 0) : b.min;
                hi = any ? new Vector3(Mathf.Max(hi.x, b.max.x), Mathf.Max(hi.y, b.max.y), 0) : b.max;
                any = true;
            }
            return any;
        }

        static string Rect(Vector3 lo, Vector3 hi)
        {
            return "(" + lo.x.ToString("F3") + ", " + lo.y.ToString("F3") + ")-(" + hi.x.ToString("F3") + ", " + hi.y.ToString("F3") + ")";
        }

        static bool Overlap(Vector3 aLo, Vector3 aHi, Vector3 bLo, Vector3 bHi)
        {
            return aLo.x < bHi.x && bLo.x < aHi.x && aLo.y < bHi.y && bLo.y < aHi.y;
        }

        [Test]
        public static IEnumerator EveryPackLabelLiesClearOfThePackPicturesInEveryLanguage()
        {
            return Scene.Guard(Steps());
        }

        static IEnumerator Steps()
        {
            IEnumerator begin = Scene.FindAndPlayLevel7();
            while (begin.MoveNext())
                yield return begin.Current;
            GameHud hud = Scene.hud;
            string before = TextTable.currentLanguage;
            try
            {
                foreach (string language in LanguageCode.all)
                {
                    TextTable.Load(language);
                    hud.CloseAllPanels();
                    hud.ShowCoinShop(true);
                    PopObject pop = hud.shopRoot.GetComponent<PopObject>();
                    if (pop != null)
                    {
                        pop.CancelInvoke();
                        pop.Show();
                        pop.Step(Time.time + 10.0f);
                    }
                    yield return null;
                    yield return null;
                    Assert.IsTrue(hud.shopRoot.activeInHierarchy, language + ": the shop shows");
                    int packs = hud.packButtons.Length;
                    Vector3[] picLo = new Vector3[packs], picHi = new Vector3[packs];
                    for (int p = 0; p < packs; p++)
                    {
                        Bounds b = hud.packButtons[p].bounds;
                        picLo[p] = b.min;
                        picHi[p] = b.max;
                    }
                    // Name, amount, price of each pack, top to bottom.
                    Vector3[] lo = new Vector3[packs * 3], hi = new Vector3[packs * 3];
                    string[] names = new string[packs * 3];
                    for (int p = 0; p < packs; p++)
                    {
                        BitmapText[] labels = { hud.packNameLabels[p], hud.packAmountLabels[p], hud.packPriceLabels[p] };
                        for (int k = 0; k < 3; k++)
                        {
                            int i = p * 3 + k;
                            names[i] = language + ", pack " + (p + 1) + " \"" + labels[k].text + "\"";
                            Assert.IsTrue(GlyphRect(labels[k], out lo[i], out hi[i]), names[i] + ": drawn");
                            for (int q = 0; q < packs; q++)
                                Assert.IsFalse(Overlap(lo[i], hi[i], picLo[q], picHi[q]),
                                               names[i] + " " + Rect(lo[i], hi[i]) + " clear of pack " + (q + 1) + "'s picture " + Rect(picLo[q], picHi[q]));
                        }
                        Assert.IsTrue(lo[p * 3].y > picHi[p].y, names[p * 3] + ": the name above its pack");
                        Assert.IsTrue(hi[p * 3 + 1].y < picLo[p].y, names[p * 3 + 1] + ": the amount below its pack");
                        Assert.IsTrue(hi[p * 3 + 2].y < lo[p * 3 + 1].y, names[p * 3 + 2] + ": the price below the amount");
                    }
                    for (int i = 0; i < names.Length; i++)
                        for (int j = i + 1; j < names.Length; j++)
                            Assert.IsFalse(Overlap(lo[i], hi[i], lo[j], hi[j]), names[i] + " clear of " + names[j]);
                    hud.ShowCoinShop(false);
                    yield return null;
                }
            }
            finally
            {
                TextTable.Load(before);
                hud.CloseAllPanels();
            }
        }
    }
}
