/*
 * Provides the DateTime script functions: one returns the current instant as whole seconds since
 * 1970, and seven getters each turn a datetime argument into one field of its local calendar time.
 * The getters share one Execute in the FieldGetter base. It reads the argument as a 64-bit count,
 * refuses counts outside the fixed range or ones the platform cannot convert, and fills a Fields
 * record with the local time and a weekday computed from that local date. It then returns whatever
 * the derived class's Field override picks. InstallDateTimeFamily hands the registry a lambda that
 * instantiates all eight classes.
 */
#include "library/datetime/DateTimeFamily.h"

#include "interpreter/BuiltinRegistration.h"
#include "interpreter/FunctionRegistry.h"
#include "library/common/Arguments.h"
#include "library/common/LibraryFunction.h"
#include "platform/system/LocalTime.h"

#include <chrono>
#include <cstdint>

// A datetime value holds a signed 64-bit count of seconds since 1970-01-01 00:00:00 UTC; the
// getters present that instant in the process's local time.
namespace Larkwheel::Library::DateTime {

namespace {

// The counts the getters present: from 1970 up to the last second the scripts' 64-bit time
// functions have always accepted (3001-01-01 07:59:59 UTC). Others fail rather than answer.
constexpr int64_t kEarliestTime = 0;
// Both bounds are inclusive: Execute refuses only counts strictly below kEarliestTime or strictly
// above this one.
constexpr int64_t kLatestTime = 32535244799;

// A local calendar time with its day of the week (0 = Sunday).
struct Fields {
    Platform::LocalTime local;
    // Stays 0 until Execute sets it from the converted local date.
    int weekday = 0;
};

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar.
int64_t DaysSince1970(int64_t year, int month, int day) {
    // Treats January and February as the last months of the previous year, so a leap day falls at
    // the very end of the computed year. For 1970-01-01, year becomes 1969, era 4, yearOfEra 369
    // and dayOfYear 306, so dayOfEra is 135080, and 4 * 146097 + 135080 - 719468 = 0.
    year -= month <= 2 ? 1 : 0;
    // Subtracting 399 first makes the division round down for negative years; for example, year -1
    // gives era -1 rather than 0.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    // Months are counted from March as 0, and (153 * m + 2) / 5 gives the days before month m:
    // March 0, April 31, May 61.
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 146097 is the number of days in one 400-year Gregorian cycle, and subtracting 719468 moves
    // the origin from the day-0 date (year 0, March 1) to 1970-01-01.
    return era * 146097 + dayOfEra - 719468;
}

int Weekday(const Platform::LocalTime& local) {
    // 1970-01-01 was a Thursday (4).
    int64_t days = DaysSince1970(local.year, local.month, local.day);
    // The remainder is negative for dates before 1970. Time 0 seen in a zone west of UTC is
    // 1969-12-31, so days is -1 and (-1 + 7 + 4) % 7 = 3, a Wednesday.
    return static_cast<int>(((days % 7) + 7 + 4) % 7);
}

} // namespace

// DateTime.GetCurrentDateTime() -> datetime: the current time in seconds since 1970 (UTC).
class GetCurrentDateTime : public LibraryFunction<GetCurrentDateTime> {
public:
    std::u16string GetNamespace() const override { return u"DateTime"; }
    std::u16string GetName() const override { return u"GetCurrentDateTime"; }
    std::u16string GetReturnType() const override { return TypeNames::DateTime; }
    std::vector<std::u16string> GetParameterTypes() const override { return {}; }
    std::vector<std::u16string> GetParameterNames() const override { return {}; }
    void Execute() override {
        auto now = std::chrono::system_clock::now().time_since_epoch();
        // duration_cast truncates any fraction of a second.
        SetResult(Value::CreateDateTime(std::chrono::duration_cast<std::chrono::seconds>(now).count()));
    }
};

// A getter: DateTime.GetX(DateTime As datetime) -> numeric, one field of the local time.
template <typename Self>
class FieldGetter : public LibraryFunction<Self> {
public:
    std::u16string GetNamespace() const override { return u"DateTime"; }
    std::u16string GetReturnType() const override { return TypeNames::Numeric; }
    std::vector<std::u16string> GetParameterTypes() const override { return {TypeNames::DateTime}; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"DateTime"}; }

    void Execute() override {
        const int64_t time =
            RequireArgument(*this, 1, MissingArgumentWording::PositionWithoutBlank).ToInt64();
        Fields fields;
        // The range test comes first, so the platform conversion is asked only for counts inside
        // the presentable range.
        if (time < kEarliestTime || time > kLatestTime || !Platform::ToLocalTime(time, fields.local)) {
            ThrowFunctionError(*this, u"the DateTime is outside the range of presentable times.");
        }
        // The weekday is taken from the local date, not the UTC count, so it agrees with GetDay in
        // every time zone.
        fields.weekday = Weekday(fields.local);
        // Field dispatches to the derived getter, which picks one member of the shared record.
        this->SetNumericResult(Field(fields));
    }

protected:
    virtual int64_t Field(const Fields& fields) const = 0;
};

class GetYear : public FieldGetter<GetYear> {
public:
    std::u16string GetName() const override { return u"GetYear"; }
    int64_t Field(const Fields& fields) const override { return fields.local.year; }
};

class GetMonth : public FieldGetter<GetMonth> {
public:
    std::u16string GetName() const override { return u"GetMonth"; }
    int64_t Field(const Fields& fields) const override { return fields.local.month; }
};

class GetDay : public FieldGetter<GetDay> {
public:
    std::u16string GetName() const override { return u"GetDay"; }
    int64_t Field(const Fields& fields) const override { return fields.local.day; }
};

class GetHour : public FieldGetter<GetHour> {
public:
    std::u16string GetName() const override { return u"GetHour"; }
    int64_t Field(const Fields& fields) const override { return fields.local.hour; }
};

class GetMinute : public FieldGetter<GetMinute> {
public:
    std::u16string GetName() const override { return u"GetMinute"; }
    int64_t Field(const Fields& fields) const override { return fields.local.minute; }
};

class GetSecond : public FieldGetter<GetSecond> {
public:
    std::u16string GetName() const override { return u"GetSecond"; }
    int64_t Field(const Fields& fields) const override { return fields.local.second; }
};

class GetWeekday : public FieldGetter<GetWeekday> {
public:
    std::u16string GetName() const override { return u"GetWeekday"; }
    int64_t Field(const Fields& fields) const override { return fields.weekday; }
};

void InstallDateTimeFamily() {
    // The lambda is only stored here; the eight instantiations run when the registry invokes it.
    InstallFunctionRegistration(FunctionFamily::DateTime, [] {
        FunctionTemplateInstance<GetCurrentDateTime>();
        FunctionTemplateInstance<GetYear>();
        FunctionTemplateInstance<GetMonth>();
        FunctionTemplateInstance<GetDay>();
        FunctionTemplateInstance<GetHour>();
        FunctionTemplateInstance<GetMinute>();
        FunctionTemplateInstance<GetSecond>();
        FunctionTemplateInstance<GetWeekday>();
    });
}

} // namespace Larkwheel::Library::DateTime
