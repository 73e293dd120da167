// The ten products the game sells, in one table shared by the HUD, the menus, the controller's
// rewards and the store kit's catalogue (Data/Store/catalogue.txt lists the same ids in the
// same order). Index 0 and 1 are one-time upgrades; 2-9 are coin packs.
public static class StoreProducts
{
    public const string LivesRefillProduct = "lives.refill";
    public const string ContinueProduct = "level.continue";
    public const string CoinPackA = "coins.pack.a";
    public const string CoinPackB = "coins.pack.b";
    public const string CoinPackC = "coins.pack.c";
    public const string CoinPackD = "coins.pack.d";
    public const string CoinPackE = "coins.pack.e";
    public const string CoinPackF = "coins.pack.f";
    public const string CoinPackG = "coins.pack.g";
    public const string CoinPackH = "coins.pack.h";

    public const int Count = 10;
    // What a purchaser is told of a one-time product's success.
    public const int OneTimeResult = -10;

    public static readonly string[] ids = {
        LivesRefillProduct, ContinueProduct, CoinPackA, CoinPackB, CoinPackC, CoinPackD, CoinPackE, CoinPackF, CoinPackG, CoinPackH,
    };

    // The coins each product grants (0 for the one-time products).
    static readonly int[] coins = { 0, 0, 15, 25, 50, 125, 200, 350, 800, 2000 };

    // The index of a product id, or -1 for an id that is not sold.
    public static int IndexOf(string id)
    {
        if (id != null)
            for (int i = 0; i < Count; i++)
                if (ids[i] == id)
                    return i;
        return -1;
    }

    public static bool IsOneTime(int index) { return index == 0 || index == 1; }

    public static int Coins(int index) { return index >= 0 && index < Count ? coins[index] : 0; }

    // The coin shop's packs 1-8 are products 2-9.
    public static string CoinPack(int number) { return ids[number + 1]; }

    // The purchaser's result of a success: the coins granted, or -10 for a one-time product.
    public static int Result(int index) { return IsOneTime(index) ? OneTimeResult : coins[index]; }
}
