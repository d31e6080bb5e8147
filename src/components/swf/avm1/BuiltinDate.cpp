// Date: a time value in milliseconds since 1970 UTC, read and written by field in local time
// (the host's offset) or UTC, from the host's wall clock.

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

#include "components/swf/avm1/Builtins.h"

namespace lumavant::avm1 {

namespace {

// Converts between a millisecond count and calendar fields, and exposes that to scripts as the
// Date class. The time is a number in the Date object's Primitive, with NaN for an invalid date. A
// getter goes from TimeOf through Split to one field; a field setter goes through TimeOf and
// Split, replaces some fields, then ends in Join and StoreTime. The host's offset is UTC minus
// local time, so local code subtracts it before Split and adds it back after Join.
constexpr double kMsPerDay = 86400000.0;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Fields in the order the setters take them: year, month (0-11), date, hours, minutes,
// seconds, milliseconds.
using Fields = std::array<double, 7>;
// The values index Fields and are also the template arguments of GetField and SetField, so their
// order must stay that of the setters' arguments.
enum Field { kYear, kMonth, kDate, kHours, kMinutes, kSeconds, kMs };

// Days since 1970-01-01 of a civil date (proleptic Gregorian), month 1-12.
double DaysFromCivil(double y, double m, double d) {
  // Years are counted from March, which puts the leap day last; January and February therefore
  // belong to the year before.
  y -= m <= 2;
  const double era = std::floor(y / 400);
  const double yoe = y - era * 400;
  // Days since 1 March: March gives (0 + 2) / 5 = 0, January gives (153 * 10 + 2) / 5 = 306.
  const double doy = std::floor((153 * (m + (m > 2 ? -3 : 9)) + 2) / 5) + d - 1;
  const double doe = yoe * 365 + std::floor(yoe / 4) - std::floor(yoe / 100) + doy;
  // An era is 400 years, always 146097 days. For 1970-01-01, y is 1969, era 4 and doe 135080, so
  // 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil plus the time of day. Rounding down keeps inDay from going negative
// before 1970: time -1 is day -1 with 86399999 ms left, which is 1969-12-31 23:59:59.999.
Fields Split(double time) {
  const double days = std::floor(time / kMsPerDay);
  double inDay = time - days * kMsPerDay;
  const double z = days + 719468;
  const double era = std::floor(z / 146097);
  const double doe = z - era * 146097;
  // Takes out the leap days passed so far before dividing by 365. On an era's last day, 146096,
  // this is (146096 - 100 + 4 - 1) / 365, so year 399 and not 400.
  const double yoe = std::floor(
      (doe - std::floor(doe / 1460) + std::floor(doe / 36524) - std::floor(doe / 146096)) / 365);
  const double doy = doe - (365 * yoe + std::floor(yoe / 4) - std::floor(yoe / 100));
  const double mp = std::floor((5 * doy + 2) / 153);
  const double d = doy - std::floor((153 * mp + 2) / 5) + 1;
  // mp counts months from March, so 10 and 11 are January and February, and the year below gets
  // one added for them.
  const double m = mp < 10 ? mp + 3 : mp - 9;
  Fields f;
  f[kYear] = yoe + era * 400 + (m <= 2);
  f[kMonth] = m - 1;
  f[kDate] = d;
  f[kHours] = std::floor(inDay / 3600000);
  inDay -= f[kHours] * 3600000;
  f[kMinutes] = std::floor(inDay / 60000);
  inDay -= f[kMinutes] * 60000;
  f[kSeconds] = std::floor(inDay / 1000);
  f[kMs] = inDay - f[kSeconds] * 1000;
  return f;
}

// Fields beyond their range carry into the next larger one, which is what lets setters take month
// 12 or minute 90. One NaN or infinite field makes the whole time NaN.
double Join(const Fields& f) {
  for (double v : f)
    if (!std::isfinite(v))
      return kNaN;
  // Rounding down also carries negative months: month -1 becomes year - 1, month 11.
  const double year = f[kYear] + std::floor(f[kMonth] / 12);
  const double month = f[kMonth] - std::floor(f[kMonth] / 12) * 12;
  // The date is added to the first of the month, so date 0 is the last day of the month before and
  // 31 April is 1 May.
  const double days = DaysFromCivil(year, month + 1, 1) + std::trunc(f[kDate]) - 1;
  const double time = days * kMsPerDay + std::trunc(f[kHours]) * 3600000 +
                      std::trunc(f[kMinutes]) * 60000 + std::trunc(f[kSeconds]) * 1000 +
                      std::trunc(f[kMs]);
  // The ECMAScript limit for a time value, 100 million days either side of 1970.
  return std::fabs(time) <= 8.64e15 ? time : kNaN;
}

double OffsetMs(Machine& machine) {
  return machine.Host().TimezoneOffsetMinutes() * 60000.0;
}

bool IsDate(const Arguments& args) {
  return args.self && args.self->Class() == ObjectClass::Date;
}

// NaN covers both an object that is no Date and a Date without a numeric time, so getters need a
// single test.
double TimeOf(const Arguments& args) {
  return IsDate(args) && args.self->Primitive().IsNumber() ? args.self->Primitive().AsNumber()
                                                           : kNaN;
}

// Returns the time even when there is no Date to store it in, since the setters hand this back as
// their result.
Value StoreTime(const Arguments& args, double time) {
  if (IsDate(args))
    args.self->Primitive() = Value(time);
  return Value(time);
}

// Fields from the arguments (year, month, ...), as the constructor and Date.UTC take them.
double FromArgs(Machine& machine, const Arguments& args) {
  // The date starts at 1, because 0 would mean the last day of the previous month.
  Fields f = {0, 0, 1, 0, 0, 0, 0};
  for (std::size_t i = 0; i < args.size() && i < f.size(); ++i)
    f[i] = machine.ToNumber(args[i]);
  // Two-digit years belong to the 1900s: 99 becomes 1999, while 100 stays 100.
  if (f[kYear] >= 0 && f[kYear] <= 99)
    f[kYear] += 1900;
  return Join(f);
}

// Fractions of a millisecond are cut toward zero, and an infinite time becomes NaN.
Object* NewDate(Machine& machine, double time) {
  Object* date = machine.NewOf(ObjectClass::Date, machine.Protos().date);
  date->Primitive() = Value(std::isfinite(time) ? std::trunc(time) : kNaN);
  return date;
}

std::string Describe(Machine& machine, double time) {
  if (!std::isfinite(time))
    return "Invalid Date";
  static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const double offset = machine.Host().TimezoneOffsetMinutes();
  const double local = time - offset * 60000;
  const Fields f = Split(local);
  // 1970-01-01 was a Thursday, index 4. The second fmod handles days before 1970: day -5 gives -1,
  // then 6, a Saturday.
  const int weekday = int(std::fmod(std::fmod(std::floor(local / kMsPerDay) + 4, 7) + 7, 7));
  // The printed zone has the opposite sign to the offset: an offset of 300 minutes prints as
  // GMT-0500.
  const int zone = int(-offset);
  char text[80];
  std::snprintf(text, sizeof text, "%s %s %d %02d:%02d:%02d GMT%c%02d%02d %d", days[weekday],
                months[int(f[kMonth])], int(f[kDate]), int(f[kHours]), int(f[kMinutes]),
                int(f[kSeconds]), zone < 0 ? '-' : '+', std::abs(zone) / 60, std::abs(zone) % 60,
                int(f[kYear]));
  return text;
}

// Date called without new ignores its arguments and gives the current time as text.
Value DateCall(Machine& machine, Arguments&) {
  return Value(Describe(machine, machine.Host().UtcMs()));
}

Value DateConstruct(Machine& machine, Arguments& args) {
  if (args.size() == 0)
    return Value(NewDate(machine, machine.Host().UtcMs()));
  // A single argument is a time value in UTC, not a year; only two or more are read as local
  // fields, which is why the offset is added below.
  if (args.size() == 1)
    return Value(NewDate(machine, machine.ToNumber(args[0])));
  return Value(NewDate(machine, FromArgs(machine, args) + OffsetMs(machine)));
}

// Takes the same fields as the constructor but as UTC, and returns the number instead of an
// object.
Value DateUtc(Machine& machine, Arguments& args) {
  return Value(FromArgs(machine, args));
}

template <Field F, bool Utc>
Value GetField(Machine& machine, Arguments& args) {
  const double time = TimeOf(args);
  if (std::isnan(time))
    return Value(kNaN);
  return Value(Split(Utc ? time : time - OffsetMs(machine))[F]);
}

template <bool Utc>
Value GetDay(Machine& machine, Arguments& args) {
  const double time = TimeOf(args);
  if (std::isnan(time))
    return Value(kNaN);
  // The weekday is not among the Fields, so it comes from the day count, with the same double fmod
  // as in Describe.
  const double days = std::floor((Utc ? time : time - OffsetMs(machine)) / kMsPerDay);
  return Value(std::fmod(std::fmod(days + 4, 7) + 7, 7));
}

// setX(value, ...): the fields from F on take the arguments given.
template <Field F, bool Utc>
Value SetField(Machine& machine, Arguments& args) {
  const double time = TimeOf(args);
  const double offset = Utc ? 0 : OffsetMs(machine);
  // An invalid date starts from the fields of time 0 with no offset taken off, so
  // setFullYear(2000) on one gives midnight, 1 January 2000, in the setter's own zone.
  Fields f = Split(std::isnan(time) ? 0 : time - offset);
  // setHours(1, 30) sets hours and minutes and leaves the seconds; arguments past the milliseconds
  // are not read.
  for (std::size_t i = 0; i < args.size() && F + i < f.size(); ++i)
    f[F + i] = machine.ToNumber(args[i]);
  return StoreTime(args, Join(f) + offset);
}

// Years since 1900, so 2024 gives 124; NaN stays NaN through the subtraction.
template <bool Utc>
Value GetYear(Machine& machine, Arguments& args) {
  const Value year = GetField<kYear, Utc>(machine, args);
  return Value(year.AsNumber() - 1900);
}

Value GetTime(Machine&, Arguments& args) {
  return Value(TimeOf(args));
}

Value SetTime(Machine& machine, Arguments& args) {
  const double value = machine.ToNumber(args[0]);
  return StoreTime(args, std::isfinite(value) ? std::trunc(value) : kNaN);
}

Value TimezoneOffset(Machine& machine, Arguments&) {
  return Value(machine.Host().TimezoneOffsetMinutes());
}

Value DateToText(Machine& machine, Arguments& args) {
  return Value(Describe(machine, TimeOf(args)));
}

}  // namespace

void InstallDate(Machine& machine) {
  // The same prototype NewDate gives its objects, so dates made there find the methods added here.
  Object* proto = machine.Protos().date;
  Object* date = machine.NewClass("Date", DateCall, DateConstruct, proto);
  machine.DefineMethod(date, "UTC", DateUtc);
  const std::pair<const char*, NativeFunction> methods[] = {
      {"getFullYear", GetField<kYear, false>},
      {"getYear", GetYear<false>},
      {"getUTCYear", GetYear<true>},
      {"getMonth", GetField<kMonth, false>},
      {"getDate", GetField<kDate, false>},
      {"getDay", GetDay<false>},
      {"getHours", GetField<kHours, false>},
      {"getMinutes", GetField<kMinutes, false>},
      {"getSeconds", GetField<kSeconds, false>},
      {"getMilliseconds", GetField<kMs, false>},
      {"getUTCFullYear", GetField<kYear, true>},
      {"getUTCMonth", GetField<kMonth, true>},
      {"getUTCDate", GetField<kDate, true>},
      {"getUTCDay", GetDay<true>},
      {"getUTCHours", GetField<kHours, true>},
      {"getUTCMinutes", GetField<kMinutes, true>},
      {"getUTCSeconds", GetField<kSeconds, true>},
      {"getUTCMilliseconds", GetField<kMs, true>},
      {"setFullYear", SetField<kYear, false>},
      {"setMonth", SetField<kMonth, false>},
      {"setDate", SetField<kDate, false>},
      {"setHours", SetField<kHours, false>},
      {"setMinutes", SetField<kMinutes, false>},
      {"setSeconds", SetField<kSeconds, false>},
      {"setMilliseconds", SetField<kMs, false>},
      {"setUTCFullYear", SetField<kYear, true>},
      {"setUTCMonth", SetField<kMonth, true>},
      {"setUTCDate", SetField<kDate, true>},
      {"setUTCHours", SetField<kHours, true>},
      {"setUTCMinutes", SetField<kMinutes, true>},
      {"setUTCSeconds", SetField<kSeconds, true>},
      {"setUTCMilliseconds", SetField<kMs, true>},
      {"getTime", GetTime},
      {"valueOf", GetTime},
      {"setTime", SetTime},
      {"getTimezoneOffset", TimezoneOffset},
      {"toString", DateToText},
  };
  for (const auto& [name, function] : methods)
    machine.DefineMethod(proto, name, function);
}

}  // namespace lumavant::avm1
