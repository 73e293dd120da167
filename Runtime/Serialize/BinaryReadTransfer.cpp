/*
 * Moves typeless blocks through the cached reader and measures what remains, the limit that array
 * reads check their counts against.
 */
#include "Runtime/Serialize/BinaryReadTransfer.h"

#include "Runtime/Logging/LogAssert.h"

#include <string>

void BinaryReadTransfer::TransferTypelessData(int32_t size, void* destination)
{
    if (size <= 0)
        return;
    if (destination)
        m_Cache.Read(destination, size_t(size));
    else
        m_Cache.Skip(size_t(size));
    // Skipped blocks align too, so the next field starts at the same position either way.
    m_Cache.Align4();
}

size_t BinaryReadTransfer::BytesLeft() const
{
    const size_t position = m_Cache.GetPosition();
    size_t end = m_Cache.GetRangeEnd();
    if (m_Cache.GetCacher() && m_Cache.GetCacher()->TotalLength() < end)
        end = m_Cache.GetCacher()->TotalLength();
    // Past the end, the unsigned subtraction would wrap to a huge size and let damaged counts
    // through.
    return end > position ? end - position : 0;
}

void BinaryReadTransfer::ReportBadCount(int32_t count)
{
    ErrorString(("The file '" + std::string(m_Cache.GetCacher()->SourceName()) + "' is corrupted! Array size " +
                 std::to_string(count) + " does not fit in the object's data.")
                    .c_str());
}
