using System;
using System.Collections;
using QuarnEngine;
using ServerNamespace;
using SocialSdkLayer;

namespace QuarnTests
{
    // The bundle's own settings and social SDK: no online service is named, so a log-in fails
    // and nothing is sent anywhere.
    public class DefaultRunTests
    {
        [Test]
        public static IEnumerator ADefaultRunConnectsNowhere()
        {
            TextTable.Load(LanguageCode.English);
            ProgramSettings bundled = ProgramSettings.FromResources();
            Assert.AreEqual(0, bundled.refusedLines.Count, "every line taken");
            Assert.AreEqual("", bundled.picturePrefix + bundled.socialPageApp + bundled.socialPageWeb + bundled.linkA + bundled.linkB + bundled.linkC +
                                bundled.languageLinkBase + bundled.sdkClassTemplate + bundled.sdkClassTemplateOther + bundled.sdkSkinAddress +
                                bundled.sdkSkinAddressOther + bundled.analyticsAddress, "no online service");
            Assert.AreEqual(0, bundled.localizedLinks.Count, "no localised links");
            SocialSdk sdk = SocialSdk.FromResources();
            Assert.AreEqual("", sdk.userId, "the bundle's social network script names no user");

            ProgramSettings previous = ProgramSettings.Current;
            ProgramSettings.Install(bundled);
            Server.GetInstance().SetServerSwitch(0);
            SocialSdkSettings.Install(sdk);
            SocialFixture.ClearCache();
            int transfers = Server.transfersStarted;
            try
            {
                GameObject hubObject = new GameObject("Social Hub");
                SocialNetworkPrimary network = hubObject.AddComponent<SocialNetworkPrimary>();
                hubObject.AddComponent<SocialHub>();
                GameAppController app = new GameObject("App").AddComponent<GameAppController>();
                foreach (object s in SocialFixture.Frames(() => app.initialised, "the start")) yield return s;
                app.ConnectSocial(SocialType.Primary);
                Assert.IsFalse(app.IsSocialConnected(), "not logged in");
                Assert.Contains(TextTable.Get(TextKeys.SocialLoginFailed), app.alerts[app.alerts.Count - 1], "the log-in failed");
                // No social network is reached here: the text says so and asks for no retry.
                string failed = TextTable.Get(TextKeys.SocialLoginFailed);
                Assert.Contains("no social network", failed, "the log-in text names the reason");
                Assert.IsFalse(failed.ToLowerInvariant().Contains("try again"), "and asks for no retry that cannot work: " + failed);
                app.PostStory(SocialType.Primary);
                app.RequestGateHelpers();
                app.FetchIncomingRequests();
                IEnumerator pass = network.PicturePass(true);
                while (pass.MoveNext())
                    yield return pass.Current;
                for (int i = 0; i < 5; i++)
                    yield return null;
                Assert.AreEqual(transfers, Server.transfersStarted, "nothing sent to a game server");
            }
            finally
            {
                ProgramSettings.Install(previous);
                Server.GetInstance().SetServerSwitch(0);
                SocialSdkSettings.Install(null);
            }
        }
    }
}
