/*
 * Holds the one kit that SharedKit hands out; installing null puts a default kit back, so it is
 * never empty.
 */
#include "Platform/GameKit/GameKit.h"

namespace Quarn::GameKit
{
namespace
{
std::shared_ptr<Kit>& Installed()
{
    static std::shared_ptr<Kit> kit = std::make_shared<Kit>();
    return kit;
}
} // namespace

Kit& SharedKit() { return *Installed(); }

void InstallKit(std::shared_ptr<Kit> kit) { Installed() = kit ? std::move(kit) : std::make_shared<Kit>(); }
} // namespace Quarn::GameKit
