using System.Reflection;
using QuarnEngine;

namespace QuarnTests.LevelPlay
{
    // The level flow's, the HUD's, the tips' and the tutorials' texts in every table.
    public class TextKeyTests
    {
        static string[] Languages() { return LanguageCode.all; }

        [Test]
        public static void EveryTableHasTheTipsAndTheTutorialTexts()
        {
            string before = TextTable.currentLanguage;
            try
            {
                foreach (string language in Languages())
                {
                    TextTable.Load(language);
                    for (int tip = 1; tip <= 31; tip++)
                        Assert.IsTrue(TextTable.Contains(GameHud.TipPrefix + tip), language + ": tip " + tip);
                    foreach (string key in TutorialController.textKeys)
                        Assert.IsTrue(TextTable.Contains(key) && TextTable.Get(key).Length > 0, language + ": " + key);
                }
            }
            finally
            {
                TextTable.Load(before);
            }
        }

        [Test]
        public static void EveryTableHasEveryKeyTheGameNames()
        {
            string before = TextTable.currentLanguage;
            try
            {
                foreach (string language in Languages())
                {
                    TextTable.Load(language);
                    foreach (FieldInfo f in typeof(TextKeys).GetFields(BindingFlags.Public | BindingFlags.Static))
                    {
                        if (f.FieldType != typeof(string))
                            continue;
                        string key = (string)f.GetValue(null);
                        Assert.IsTrue(TextTable.Contains(key), language + ": " + f.Name + " (" + key + ")");
                    }
                }
            }
            finally
            {
                TextTable.Load(before);
            }
        }
    }
}
