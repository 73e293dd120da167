using System;
using System.Collections.Generic;
using System.Security.Cryptography;
using QuarnEngine;

namespace ServerNamespace
{
    // The game-server client: the base address (one of the two server addresses of the program
    // settings, chosen by the server switch, then the application id and a separator) and the
    // twelve request starters. A starter only captures its arguments in a request routine and
    // returns it; the caller starts it as a coroutine of one of its components, and the routine
    // reports through its result callback, then its status callback (ServerRoutines.cs).
    public partial class Server
    {
        public enum ConnectionStatus
        {
            NoConnection = 0,
            Connected = 1,
            InvalidRequest = 2,
            ChecksumMismatch = 3,
        }

        public enum TransactionStatus
        {
            NotCompleted = 0,
            Completed = 1,
            InvalidRequest = 2,
        }

        // What request 03 fetches.
        public enum DataKind
        {
            Summary = 1,
            LevelResults = 2,
            State = 3,
        }

        public delegate void StatusCallback(ConnectionStatus connection, TransactionStatus transaction, string message);
        public delegate void AnswerCallback(bool answer);
        public delegate void TextCountCallback(string text, uint count);
        public delegate void MapCallback(Dictionary<string, string> map);
        public delegate void CountCallback(ushort count);
        public delegate void GiftCallback(string userId, string secondId, bool flag, byte value, string text);
        public delegate void ClaimCallback(byte value, string text);
        public delegate void PackCallback(string name, Dictionary<string, byte[]> files);
        public delegate void MessageCallback(string message);
        public delegate int NonceSource();

        // The texts the status receivers write before a status's name.
        public const string ConnectionStatusLabel = "Connection status: ";
        public const string TransactionStatusLabel = "Transaction status: ";

        static Server instance;

        bool serverSwitch;
        string baseAddress;

        public static Server Instance { get { return GetInstance(); } }

        public static Server GetInstance()
        {
            if (instance == null)
                instance = new Server();
            return instance;
        }

        Server()
        {
            RebuildBaseAddress();
        }

        // 1 selects the second server address, any other value the first.
        public void SetServerSwitch(int value)
        {
            serverSwitch = value == 1;
            RebuildBaseAddress();
        }

        public bool GetServerSwitch() { return serverSwitch; }

        public string BaseAddress { get { return baseAddress; } }

        // Also after the program settings were replaced (tests).
        public void RebuildBaseAddress()
        {
            ProgramSettings settings = ProgramSettings.Current;
            string server = serverSwitch ? settings.serverBase2 : settings.serverBase1;
            baseAddress = (server ?? "") + GameState.appId + ServerProtocol.BaseSeparator;
        }

        // ---- nonces and transfers

        // The nonce of every signed request, 1 to 2147483646: from the system's cryptographic
        // source, never from the engine's Random, which the board reseeds with level seeds (its
        // nonces would repeat and the board's stream would shift). Tests install their own.
        public static NonceSource nonceSource;

        static RandomNumberGenerator random;

        public static int DrawNonce()
        {
            if (nonceSource != null)
                return nonceSource();
            if (random == null)
                random = new RNGCryptoServiceProvider();
            byte[] b = new byte[4];
            while (true)
            {
                random.GetBytes(b);
                int n = (b[0] | b[1] << 8 | b[2] << 16 | b[3] << 24) & 0x7FFFFFFF;
                if (n >= 1 && n <= 2147483646)
                    return n;
            }
        }

        // Transfers started so far in this run (a request to an unusable address starts none).
        public static int transfersStarted;

        // ---- the starters

        public Request01Routine Request01(string text, MessageCallback onMessage)
        {
            return new Request01Routine(text, onMessage);
        }

        public Request02Routine Request02(string userId, int level, string summary, string results, string state, bool flag,
                                          AnswerCallback onResult, StatusCallback onStatus)
        {
            return new Request02Routine(this, userId, level, summary, results, state, flag, onResult, onStatus);
        }

        public Request03Routine Request03(string userId, DataKind kind, bool flag, TextCountCallback onResult, StatusCallback onStatus)
        {
            return new Request03Routine(this, userId, kind, flag, onResult, onStatus);
        }

        public Request04Routine Request04(string userId, string[] ids, MapCallback onResult, StatusCallback onStatus)
        {
            return new Request04Routine(this, userId, ids, onResult, onStatus);
        }

        public Request05Routine Request05(string userId, string[] ids, string text, CountCallback onResult, StatusCallback onStatus)
        {
            return new Request05Routine(this, userId, ids, text, onResult, onStatus);
        }

        public Request06Routine Request06(string userId, MapCallback onResult, StatusCallback onStatus)
        {
            return new Request06Routine(this, userId, onResult, onStatus);
        }

        public Request07Routine Request07(string userId, Dictionary<string, string> handled, CountCallback onResult, StatusCallback onStatus)
        {
            return new Request07Routine(this, userId, handled, onResult, onStatus);
        }

        public Request08Routine Request08(string userId, MapCallback onResult, StatusCallback onStatus)
        {
            return new Request08Routine(this, userId, onResult, onStatus);
        }

        public Request09Routine Request09(string userId, AnswerCallback onResult, StatusCallback onStatus)
        {
            return new Request09Routine(this, userId, onResult, onStatus);
        }

        public Request10Routine Request10(string userId, string secondId, GiftCallback onResult, StatusCallback onStatus)
        {
            return new Request10Routine(this, userId, secondId, onResult, onStatus);
        }

        public Request11Routine Request11(string userId, string secondId, byte value, string text, ClaimCallback onResult, StatusCallback onStatus)
        {
            return new Request11Routine(this, userId, secondId, value, text, onResult, onStatus);
        }

        public Request12Routine Request12(string userId, string packName, bool flag, PackCallback onResult, StatusCallback onStatus)
        {
            return new Request12Routine(this, userId, packName, flag, onResult, onStatus);
        }
    }
}
