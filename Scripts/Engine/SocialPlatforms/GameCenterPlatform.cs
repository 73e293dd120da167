using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using QuarnEngine.SocialPlatforms.Records;

#pragma warning disable 169, 414, 649

namespace QuarnEngine.SocialPlatforms.GameCenter
{
    // The records the native GameCenter glue fills; laid out as the glue writes them. Dates are
    // 64-bit seconds since 1970-01-01 UTC and a score is one signed 64-bit value, so neither
    // wraps past 2038 or 2^31.
    [StructLayout(LayoutKind.Sequential)]
    public struct GcUserProfileData
    {
        public string userName;
        public string userID;
        public int isFriend;
        public Texture2D image;

        public UserProfile ToUserProfile()
        {
            return new UserProfile(userName, userID, isFriend == 1, UserState.Offline, image);
        }
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct GcAchievementDescriptionData
    {
        public string m_Identifier;
        public string m_Title;
        public Texture2D m_Image;
        public string m_AchievedDescription;
        public string m_UnachievedDescription;
        public int m_Hidden;
        public int m_Points;

        public AchievementDescription ToAchievementDescription()
        {
            return new AchievementDescription(m_Identifier, m_Title, m_Image, m_AchievedDescription, m_UnachievedDescription, m_Hidden != 0, m_Points);
        }
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct GcAchievementData
    {
        public string m_Identifier;
        public double m_PercentCompleted;
        public int m_Completed;
        public int m_Hidden;
        public long m_LastReportedDate;

        public Achievement ToAchievement()
        {
            return new Achievement(m_Identifier, m_PercentCompleted, m_Completed != 0, m_Hidden != 0, GameCenterPlatform.FromUnixSeconds(m_LastReportedDate));
        }
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct GcScoreData
    {
        public string m_Category;
        public long m_Value;
        public long m_Date;
        public string m_FormattedValue;
        public string m_PlayerID;
        public int m_Rank;

        public Score ToScore()
        {
            return new Score(m_Category, m_Value, m_PlayerID, GameCenterPlatform.FromUnixSeconds(m_Date), m_FormattedValue, m_Rank);
        }
    }

    // The social platform over GameCenter. A request stores the script's callback and asks the
    // native glue, which answers on the main thread by calling the static methods below by name.
    // Requests that need an authenticated player answer at once without one.
    public class GameCenterPlatform : ISocialService
    {
        static Action<bool> s_AuthenticateCallback;
        static Action<bool> s_FriendsCallback;
        static Action<IAchievementDescription[]> s_AchievementDescriptionLoaderCallback;
        static Action<IAchievement[]> s_AchievementLoaderCallback;
        static Action<bool> s_ProgressCallback;
        static Action<bool> s_ScoreCallback;
        static Action<IScore[]> s_ScoreLoaderCallback;
        static Action<bool> s_LeaderboardCallback;
        static Action<IUserProfile[]> s_UsersCallback;
        static Action<bool> s_ResetAchievements;
        static AchievementDescription[] s_adCache = new AchievementDescription[0];
        static UserProfile[] s_friends = new UserProfile[0];
        static UserProfile[] s_users = new UserProfile[0];
        static LocalPlayer m_LocalUser;
        static List<GcLeaderboard> m_GcBoards = new List<GcLeaderboard>();

        static readonly DateTime s_Epoch = new DateTime(1970, 1, 1, 0, 0, 0, 0);

        internal static DateTime FromUnixSeconds(long seconds)
        {
            return s_Epoch.AddSeconds(seconds);
        }

        public ILocalPlayer localUser
        {
            get
            {
                if (m_LocalUser == null)
                    m_LocalUser = new LocalPlayer();
                if (Internal_Authenticated() && m_LocalUser.id == "0")
                    PopulateLocalUser();
                return m_LocalUser;
            }
        }

        static void PopulateLocalUser()
        {
            if (m_LocalUser == null)
                m_LocalUser = new LocalPlayer();
            m_LocalUser.SetAuthenticated(Internal_Authenticated());
            m_LocalUser.SetUserName(Internal_UserName());
            m_LocalUser.SetUserID(Internal_UserID());
            m_LocalUser.SetUnderage(Internal_Underage());
            m_LocalUser.SetImage(Internal_UserImage());
        }

        bool VerifyAuthentication()
        {
            if (!localUser.authenticated)
            {
                Debug.Log("Must authenticate first");
                return false;
            }
            return true;
        }

        public void LoadUsers(string[] userIDs, Action<IUserProfile[]> callback)
        {
            if (!VerifyAuthentication())
            {
                callback(new UserProfile[0]);
                return;
            }
            s_UsersCallback = callback;
            Internal_LoadUsers(userIDs);
        }

        public void ReportProgress(string id, double progress, Action<bool> callback)
        {
            if (!VerifyAuthentication())
            {
                callback(false);
                return;
            }
            s_ProgressCallback = callback;
            Internal_ReportProgress(id, progress);
        }

        public void LoadAchievementDescriptions(Action<IAchievementDescription[]> callback)
        {
            if (!VerifyAuthentication())
            {
                callback(new AchievementDescription[0]);
                return;
            }
            s_AchievementDescriptionLoaderCallback = callback;
            Internal_LoadAchievementDescriptions();
        }

        public void LoadAchievements(Action<IAchievement[]> callback)
        {
            if (!VerifyAuthentication())
            {
                callback(new Achievement[0]);
                return;
            }
            s_AchievementLoaderCallback = callback;
            Internal_LoadAchievements();
        }

        public IAchievement CreateAchievement()
        {
            return new Achievement();
        }

        public void ReportScore(long score, string board, Action<bool> callback)
        {
            if (!VerifyAuthentication())
            {
                callback(false);
                return;
            }
            s_ScoreCallback = callback;
            Internal_ReportScore(score, board);
        }

        public void LoadScores(string category, Action<IScore[]> callback)
        {
            if (!VerifyAuthentication())
            {
                callback(new Score[0]);
                return;
            }
            s_ScoreLoaderCallback = callback;
            Internal_LoadScores(category);
        }

        public IScoreBoard CreateLeaderboard()
        {
            return new ScoreBoard();
        }

        public void ShowAchievementsUI()
        {
            Internal_ShowAchievementsUI();
        }

        public void ShowLeaderboardUI()
        {
            Internal_ShowLeaderboardUI();
        }

        public void Authenticate(ILocalPlayer user, Action<bool> callback)
        {
            s_AuthenticateCallback = callback;
            Internal_Authenticate();
        }

        public void LoadFriends(ILocalPlayer user, Action<bool> callback)
        {
            s_FriendsCallback = callback;
            Internal_LoadFriends();
        }

        public void LoadScores(IScoreBoard board, Action<bool> callback)
        {
            if (!VerifyAuthentication())
            {
                callback(false);
                return;
            }
            s_LeaderboardCallback = callback;
            ScoreBoard scoreBoard = (ScoreBoard)board;
            GcLeaderboard gcBoard = new GcLeaderboard(scoreBoard);
            m_GcBoards.Add(gcBoard);
            // A board filtered to some users loads those users' scores (the native side then
            // takes the first ten ranks); a board without a filter loads its own range and
            // scopes. Loading every board through the users' form would load nothing for a
            // board that names no users.
            string[] userIDs = scoreBoard.GetUserFilter();
            if (userIDs != null && userIDs.Length > 0)
                gcBoard.Internal_LoadScoresWithUsers(board.id, (int)board.timeScope, userIDs);
            else
                gcBoard.Internal_LoadScores(board.id, board.range.from, board.range.count, (int)board.userScope, (int)board.timeScope);
        }

        public bool GetLoading(IScoreBoard board)
        {
            if (!VerifyAuthentication())
                return false;
            foreach (GcLeaderboard gcBoard in m_GcBoards)
                if (gcBoard.Contains((ScoreBoard)board))
                    return gcBoard.Loading();
            return false;
        }

        public static void ResetAllAchievements(Action<bool> callback)
        {
            s_ResetAchievements = callback;
            Internal_ResetAllAchievements();
        }

        public static void ShowDefaultAchievementCompletionBanner(bool value)
        {
            Internal_ShowDefaultAchievementBanner(value);
        }

        public static void ShowLeaderboardUI(string leaderboardID, TimeScope timeScope)
        {
            Internal_ShowSpecificLeaderboardUI(leaderboardID, (int)timeScope);
        }

        // Entry points of the native glue, called by name on the main thread ------------------

        static void AuthenticateCallbackWrapper(int result)
        {
            PopulateLocalUser();
            if (s_AuthenticateCallback != null)
                s_AuthenticateCallback(result == 1);
        }

        static void ClearFriends(int size)
        {
            if (s_friends.Length != size)
                s_friends = new UserProfile[size];
        }

        static void SetFriends(GcUserProfileData data, int number)
        {
            if (number < 0 || number >= s_friends.Length)
            {
                Debug.Log("Friend index out of range: " + number);
                return;
            }
            s_friends[number] = data.ToUserProfile();
        }

        static void SetFriendImage(Texture2D texture, int number)
        {
            SetProfileImage(ref s_friends, texture, number);
        }

        static void TriggerFriendsCallbackWrapper(int result)
        {
            if (m_LocalUser != null)
                m_LocalUser.SetFriends(s_friends);
            if (s_FriendsCallback != null)
                s_FriendsCallback(result == 1);
        }

        // A friends request refused before it reached GameCenter.
        static void FriendsCallbackWrapper(bool result)
        {
            if (s_FriendsCallback != null)
                s_FriendsCallback(result);
        }

        static void ClearUsers(int size)
        {
            if (s_users.Length != size)
                s_users = new UserProfile[size];
        }

        static void SetUser(GcUserProfileData data, int number)
        {
            if (number < 0 || number >= s_users.Length)
            {
                Debug.Log("User index out of range: " + number);
                return;
            }
            s_users[number] = data.ToUserProfile();
        }

        static void SetUserImage(Texture2D texture, int number)
        {
            SetProfileImage(ref s_users, texture, number);
        }

        static void SetProfileImage(ref UserProfile[] array, Texture2D texture, int number)
        {
            if (number < 0 || number >= array.Length || array[number] == null)
            {
                Debug.Log("Failed to set the image: index out of range: " + number);
                texture = new Texture2D(76, 76);
            }
            if (number >= 0 && number < array.Length && array[number] != null)
                array[number].SetImage(texture);
            else
                Debug.Log("The image index is still out of range: " + number);
        }

        static void TriggerUsersCallbackWrapper(int result)
        {
            if (s_UsersCallback != null)
                s_UsersCallback(s_users);
        }

        static void ClearAchievementDescriptions(int size)
        {
            if (s_adCache.Length != size)
                s_adCache = new AchievementDescription[size];
        }

        static void SetAchievementDescription(GcAchievementDescriptionData data, int number)
        {
            if (number < 0 || number >= s_adCache.Length)
            {
                Debug.Log("Achievement description index out of range: " + number);
                return;
            }
            s_adCache[number] = data.ToAchievementDescription();
        }

        static void SetAchievementDescriptionImage(Texture2D texture, int number)
        {
            if (number < 0 || number >= s_adCache.Length || s_adCache[number] == null)
            {
                Debug.Log("Achievement description image index out of range: " + number);
                return;
            }
            s_adCache[number].SetImage(texture);
        }

        static void TriggerAchievementDescriptionCallback()
        {
            if (s_AchievementDescriptionLoaderCallback == null)
                return;
            if (s_adCache.Length == 0)
                Debug.Log("No achievement descriptions returned");
            s_AchievementDescriptionLoaderCallback(s_adCache);
        }

        static void AchievementCallbackWrapper(GcAchievementData[] result)
        {
            if (s_AchievementLoaderCallback == null)
                return;
            if (result.Length == 0)
                Debug.Log("No achievements returned");
            Achievement[] achievements = new Achievement[result.Length];
            for (int i = 0; i < result.Length; ++i)
                achievements[i] = result[i].ToAchievement();
            s_AchievementLoaderCallback(achievements);
        }

        static void ProgressCallbackWrapper(bool success)
        {
            if (s_ProgressCallback != null)
                s_ProgressCallback(success);
        }

        static void ScoreCallbackWrapper(bool success)
        {
            if (s_ScoreCallback != null)
                s_ScoreCallback(success);
        }

        static void ScoreLoaderCallbackWrapper(GcScoreData[] result)
        {
            Score[] scores = new Score[result.Length];
            for (int i = 0; i < result.Length; ++i)
                scores[i] = result[i].ToScore();
            if (s_ScoreLoaderCallback != null)
                s_ScoreLoaderCallback(scores);
        }

        static void LeaderboardCallbackWrapper(bool success)
        {
            if (s_LeaderboardCallback != null)
                s_LeaderboardCallback(success);
        }

        static void TriggerResetAchievementCallback(bool result)
        {
            if (s_ResetAchievements != null)
                s_ResetAchievements(result);
        }

        // Internal calls -----------------------------------------------------------------------

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_Authenticate();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern bool Internal_Authenticated();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern string Internal_UserName();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern string Internal_UserID();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern bool Internal_Underage();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern Texture2D Internal_UserImage();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LoadFriends();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LoadAchievementDescriptions();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LoadAchievements();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ReportProgress(string id, double progress);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ReportScore(long score, string category);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LoadScores(string category);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ShowAchievementsUI();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ShowLeaderboardUI();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LoadUsers(string[] userIds);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ResetAllAchievements();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ShowDefaultAchievementBanner(bool value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ShowSpecificLeaderboardUI(string leaderboardID, int timeScope);
    }

    // One load of a score board's scores from GameCenter. The engine keeps its leaderboard
    // record's address in the first field; the glue answers through the setters below.
    [StructLayout(LayoutKind.Sequential)]
    public class GcLeaderboard
    {
        IntPtr m_InternalLeaderboard;
        ScoreBoard m_GenericLeaderboard;

        internal GcLeaderboard(ScoreBoard board)
        {
            m_GenericLeaderboard = board;
        }

        ~GcLeaderboard()
        {
            Dispose();
        }

        internal bool Contains(ScoreBoard board)
        {
            return m_GenericLeaderboard == board;
        }

        internal void SetScores(GcScoreData[] scoreDatas)
        {
            if (m_GenericLeaderboard == null)
                return;
            Score[] scores = new Score[scoreDatas.Length];
            for (int i = 0; i < scoreDatas.Length; ++i)
                scores[i] = scoreDatas[i].ToScore();
            m_GenericLeaderboard.SetScores(scores);
        }

        internal void SetLocalScore(GcScoreData scoreData)
        {
            if (m_GenericLeaderboard != null)
                m_GenericLeaderboard.SetLocalUserScore(scoreData.ToScore());
        }

        internal void SetMaxRange(uint maxRange)
        {
            if (m_GenericLeaderboard != null)
                m_GenericLeaderboard.SetMaxRange(maxRange);
        }

        internal void SetTitle(string title)
        {
            if (m_GenericLeaderboard != null)
                m_GenericLeaderboard.SetTitle(title);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void Internal_LoadScores(string category, int from, int count, int playerScope, int timeScope);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void Internal_LoadScoresWithUsers(string category, int timeScope, string[] userIDs);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern bool Loading();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void Dispose();
    }
}
