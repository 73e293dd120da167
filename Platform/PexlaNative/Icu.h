// What the native side's ICU users share: UTF-8 and UTF-16 texts, the environment's locale,
// a locale object's identifier, and dates (seconds since 0001-01-01 UTC) as ICU's
// milliseconds since 1970.
#pragma once

#include "Platform/PexlaNative/PexlaNative.h"

#include <unicode/utypes.h>

#include <string>

namespace pexla
{
std::string Utf8(const UChar* s, int32_t length);
std::u16string Utf16(const std::string& s);
// The identifier of the locale the environment names ("de_DE.UTF-8" is "de_DE"; "C" and
// "POSIX" are "en_US_POSIX").
std::string EnvironmentLocale();
// The identifier of an NSLocale object (an autoupdating one follows the environment).
std::string LocaleIdOf(const Object& locale);

constexpr double kSecondsFrom0001To1970 = 62135596800.0;
inline double ToUDate(double seconds) { return (seconds - kSecondsFrom0001To1970) * 1000.0; }
inline double FromUDate(double udate) { return udate / 1000.0 + kSecondsFrom0001To1970; }

// Time zones: the zone identifier of an NSTimeZone object (its name, or the default zone's
// for a local one), and the default zone's identifier.
std::string ZoneIdOf(const Object* timeZone);
std::string DefaultZoneId();
} // namespace pexla
