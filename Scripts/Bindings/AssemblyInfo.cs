using System.Runtime.CompilerServices;

// The purchase side's wrappers (StoreKit) build on the runtime's wrapper plumbing.
[assembly: InternalsVisibleTo("PexlaIAP")]
