/*
 * Stores recurrence rules as rows of ScheduledItems: fifteen numbers (start, end and step from
 * year to minute) and seven weekday flags. Each number column is named by a unit followed by
 * Start, End or RecurrenceStep. That naming lets kNumberColumns drive Insert, Update and
 * LoadFromRecord, and lets WriteUnit drive the rule setters. The setters shape the numbers into
 * one of seven patterns, and the kind tests read them back through Units and the IsFree, IsFixed
 * and IsSteplessFromZero predicates to recognise the pattern.
 */
#include "data/db/ScheduledItem.h"

#include "data/RecordColumns.h"
#include "data/SchedulerException.h"
#include "data/SqlText.h"
#include "data/db/DataObjectVersion.h"

#include <array>

namespace Scheduler::Db {

using DataManager::Database;
using namespace DataManager::Sql;

namespace {

// Unit prefixes; adding Start, End or RecurrenceStep to one gives a column name.
const std::array<const char16_t*, 5> kUnits{u"Year", u"Month", u"Day", u"Hour", u"Minute"};
// The fifteen numbers in column order: start, end and step of each unit, year to minute.
const std::array<const char16_t*, 15> kNumberColumns{
    u"YearStart",   u"YearEnd",   u"YearRecurrenceStep",  u"MonthStart", u"MonthEnd", u"MonthRecurrenceStep",
    u"DayStart",    u"DayEnd",    u"DayRecurrenceStep",   u"HourStart",  u"HourEnd",  u"HourRecurrenceStep",
    u"MinuteStart", u"MinuteEnd", u"MinuteRecurrenceStep"};
const std::array<const char16_t*, 7> kWeekdayColumns{u"Monday", u"Tuesday",  u"Wednesday", u"Thursday",
                                                     u"Friday", u"Saturday", u"Sunday"};

// The start and end that leave a unit free when paired with step 0.
constexpr int32_t kAny = -1;

} // namespace

ScheduledItem::ScheduledItem() : BusinessObject(Origin::New) {
    InitFields();
}

ScheduledItem::ScheduledItem(const std::u16string& id, Database& database) : BusinessObject(Origin::Stored) {
    InitFields();
    Load(id, database);
}

// A new rule leaves every unit free and every weekday on. No kind test accepts it, because each
// one needs some unit to start at 0 or above.
void ScheduledItem::InitFields() {
    ClearFields();
    SetField(u"ScheduledItemID", u"");
    SetField(u"JobID", u"");
    SetIsActive(true);
    SetField(u"Description", u"");
    for (const char16_t* unit : kUnits) {
        WriteUnit(unit, kAny, kAny, 0);
    }
    SetEveryWeekday();
    SetFieldInt64(u"LastOccurredDateTime", 0);
}

void ScheduledItem::Load(const std::u16string& id, Database& database) {
    LoadSingleRow(database, SelectByKeyStatement(id), u"Scheduled Item not found.");
}

void ScheduledItem::CreateTable(Database& database) {
    database.Execute(
        u"CREATE TABLE IF NOT EXISTS ScheduledItems(ScheduledItemID TEXT NOT NULL PRIMARY KEY,JobID TEXT NOT "
        u"NULL "
        u"CONSTRAINT [FK_Jobs_ScheduledItems_JobID] REFERENCES [Jobs]([JobID]) ON DELETE CASCADE,IsActive "
        u"INTEGER,Description TEXT,YearStart INTEGER,YearEnd INTEGER,YearRecurrenceStep INTEGER,MonthStart "
        u"INTEGER,MonthEnd INTEGER,MonthRecurrenceStep INTEGER,DayStart INTEGER,DayEnd "
        u"INTEGER,DayRecurrenceStep "
        u"INTEGER,HourStart INTEGER,HourEnd INTEGER,HourRecurrenceStep INTEGER,MinuteStart INTEGER,MinuteEnd "
        u"INTEGER,MinuteRecurrenceStep INTEGER,Monday INTEGER,Tuesday INTEGER,Wednesday INTEGER,Thursday "
        u"INTEGER,Friday INTEGER,Saturday INTEGER,Sunday INTEGER,LastOccurredDateTime INTEGER);");
    database.Execute(u"CREATE INDEX IF NOT EXISTS IX_ScheduledItems_JobID ON ScheduledItems(JobID)");
}

void ScheduledItem::Validate() const {
    if (GetJobID().empty()) {
        throw Exception(Exception::kInvalidRow, u"JobID is required for the Scheduled Item.");
    }
}

// Builds 27 column-value pairs: the four leading columns, the fifteen numbers, the seven weekday
// flags and LastOccurredDateTime. The time argument is unused.
void ScheduledItem::Insert(Database& database, int64_t) {
    Validate();
    std::vector<std::pair<std::u16string, std::u16string>> values{
        {u"ScheduledItemID", Quoted(GetScheduledItemID())},
        {u"JobID", Quoted(GetJobID())},
        {u"IsActive", Flag(GetFieldBool(u"IsActive"))},
        {u"Description", Quoted(GetDescription())}};
    for (const char16_t* column : kNumberColumns) {
        values.emplace_back(column, Number(GetFieldInt(column)));
    }
    for (const char16_t* column : kWeekdayColumns) {
        values.emplace_back(column, Flag(GetFieldBool(column)));
    }
    values.emplace_back(u"LastOccurredDateTime", Number(GetFieldInt64(u"LastOccurredDateTime")));
    database.Execute(InsertStatement(GetTableName(), values));
}

// Sets the same columns as Insert except ScheduledItemID, which stays the key of the WHERE clause.
void ScheduledItem::Update(Database& database, int64_t) {
    Validate();
    std::vector<std::u16string> assignments{u"JobID= " + Quoted(GetJobID()),
                                            u"IsActive=" + Flag(GetFieldBool(u"IsActive")),
                                            u"Description=" + Quoted(GetDescription())};
    for (const char16_t* column : kNumberColumns) {
        assignments.push_back(column + (u"=" + Number(GetFieldInt(column))));
    }
    for (const char16_t* column : kWeekdayColumns) {
        assignments.push_back(column + (u"=" + Flag(GetFieldBool(column))));
    }
    assignments.push_back(u"LastOccurredDateTime=" + Number(GetFieldInt64(u"LastOccurredDateTime")));
    database.Execute(UpdateStatement(GetTableName(), assignments, GetPrimaryKeyName(), GetScheduledItemID()));
}

void ScheduledItem::Delete(Database& database) {
    database.Execute(DeleteByKeyStatement());
}

// FlagText and Int32Text turn stored integers into the field text that GetFieldBool and
// GetFieldInt read.
void ScheduledItem::LoadFromRecord(const DataManager::ResultRow& row) {
    using namespace DataManager::Record;
    for (const char16_t* column : {u"ScheduledItemID", u"JobID", u"Description"}) {
        SetField(column, Text(row, column));
    }
    SetField(u"IsActive", FlagText(row, u"IsActive"));
    for (const char16_t* column : kWeekdayColumns) {
        SetField(column, FlagText(row, column));
    }
    for (const char16_t* column : kNumberColumns) {
        SetField(column, Int32Text(row, column));
    }
    SetField(u"LastOccurredDateTime", Int64Text(row, u"LastOccurredDateTime"));
}

void ScheduledItem::UpgradeSchema(double version, Database& database) {
    UpgradeCountedTable(*this, version, database);
}

// Example: unit "Hour" with 8, 18 and 2 sets HourStart 8, HourEnd 18 and HourRecurrenceStep 2.
void ScheduledItem::WriteUnit(const std::u16string& unit, int32_t start, int32_t end, int32_t step) {
    SetFieldInt(unit + u"Start", start);
    SetFieldInt(unit + u"End", end);
    SetFieldInt(unit + u"RecurrenceStep", step);
}

void ScheduledItem::SetEveryWeekday() {
    for (const char16_t* column : kWeekdayColumns) {
        SetField(column, DataManager::BoolToText(true));
    }
}

// IsOneOff then holds as long as year, month and day are at least 1 and hour and minute are at
// least 0.
void ScheduledItem::SetOneOff(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute) {
    WriteUnit(u"Year", year, year, 0);
    WriteUnit(u"Month", month, month, 0);
    WriteUnit(u"Day", day, day, 0);
    WriteUnit(u"Hour", hour, hour, 0);
    WriteUnit(u"Minute", minute, minute, 0);
    SetEveryWeekday();
}

// Passing kAny as the year writes -1, -1, 0, the free pattern IsYearly checks for.
void ScheduledItem::SetYearly(int32_t month, int32_t day, int32_t hour, int32_t minute) {
    SetOneOff(kAny, month, day, hour, minute);
}

// Year and month both become free, leaving day and time fixed as IsMonthly expects.
void ScheduledItem::SetMonthly(int32_t day, int32_t hour, int32_t minute) {
    SetOneOff(kAny, kAny, day, hour, minute);
}

// A daily rule is a one-hour range with no step. SetDailyAt(9, 30) writes hour 9, 9, 0 and minute
// 30, 30, 0; IsDailyAt accepts this, and IsEveryNHours rejects it because the step is 0. The
// weekday flags are left untouched.
void ScheduledItem::SetDailyAt(int32_t hour, int32_t minute) {
    SetEveryNHours(minute, 0, hour, hour);
}

void ScheduledItem::SetHourlyAt(int32_t minute) {
    // With the hour free, only the minute stays fixed: SetHourlyAt(15) leaves minute 15, 15, 0.
    SetEveryNHours(minute, 0, kAny, kAny);
}

// Example: SetEveryNHours(15, 2, 8, 18) writes hour 8, 18, 2 and minute 15, 15, 0. IsEveryNHours
// accepts it only if the step is 1 or more and toHour is not below fromHour.
void ScheduledItem::SetEveryNHours(int32_t minute, int32_t step, int32_t fromHour, int32_t toHour) {
    WriteUnit(u"Year", kAny, kAny, 0);
    WriteUnit(u"Month", kAny, kAny, 0);
    WriteUnit(u"Day", kAny, kAny, 0);
    WriteUnit(u"Hour", fromHour, toHour, step);
    WriteUnit(u"Minute", minute, minute, 0);
}

// Starts from the hourly shape to get a free date and hour, then widens the minute to 0 to 59 with
// the step. SetEveryNMinutes(5) gives minute 0, 59, 5, which IsHourlyAt rejects because its step
// is not 0.
void ScheduledItem::SetEveryNMinutes(int32_t step) {
    SetHourlyAt(0);
    WriteUnit(u"Minute", 0, 59, step);
}

namespace {

// One unit's start, end and step.
struct Unit {
    int32_t start;
    int32_t end;
    int32_t step;
};

Unit ReadUnit(const ScheduledItem& item, const std::u16string& unit) {
    return Unit{item.GetFieldInt(unit + u"Start"), item.GetFieldInt(unit + u"End"),
                item.GetFieldInt(unit + u"RecurrenceStep")};
}

bool IsFree(Unit unit) {
    return unit.start == kAny && unit.end == kAny && unit.step == 0;
}

// Fixed to one value of at least `lowest`.
bool IsFixed(Unit unit, int32_t lowest) {
    // lowest is 1 for year, month and day and 0 for hour and minute; a free unit fails both
    // because -1 is below them.
    return unit.start >= lowest && unit.end == unit.start && unit.step == 0;
}

// A start and an end of 0 or more without a step; the end is not compared with the start.
bool IsSteplessFromZero(Unit unit) {
    return unit.start >= 0 && unit.end >= 0 && unit.step == 0;
}

// The five units of a rule, year to minute.
struct Units {
    explicit Units(const ScheduledItem& item)
        : year(ReadUnit(item, u"Year")), month(ReadUnit(item, u"Month")), day(ReadUnit(item, u"Day")),
          hour(ReadUnit(item, u"Hour")), minute(ReadUnit(item, u"Minute")) {}

    // Day, hour and minute fixed, as the one-off, yearly and monthly kinds have them.
    bool DayAndTimeFixed() const { return IsFixed(day, 1) && IsFixed(hour, 0) && IsFixed(minute, 0); }
    bool DateFree() const { return IsFree(year) && IsFree(month) && IsFree(day); }

    Unit year, month, day, hour, minute;
};

} // namespace

// Only IsOneOff needs a fixed year, which separates it from IsYearly and IsMonthly.
bool ScheduledItem::IsOneOff() const {
    Units units(*this);
    return IsFixed(units.year, 1) && IsFixed(units.month, 1) && units.DayAndTimeFixed();
}

bool ScheduledItem::IsYearly() const {
    Units units(*this);
    return IsFree(units.year) && IsFixed(units.month, 1) && units.DayAndTimeFixed();
}

bool ScheduledItem::IsMonthly() const {
    Units units(*this);
    return IsFree(units.year) && IsFree(units.month) && units.DayAndTimeFixed();
}

// The hour need not be one value: hour 8, 17, 0 still passes, while any hour step of 1 or more
// moves the rule to IsEveryNHours.
bool ScheduledItem::IsDailyAt() const {
    Units units(*this);
    return units.DateFree() && IsSteplessFromZero(units.hour) && IsSteplessFromZero(units.minute);
}

// The free hour separates this from IsDailyAt, whose hour must start at 0 or more.
bool ScheduledItem::IsHourlyAt() const {
    Units units(*this);
    return units.DateFree() && IsFree(units.hour) && IsSteplessFromZero(units.minute);
}

bool ScheduledItem::IsEveryNHours() const {
    Units units(*this);
    const Unit& hour = units.hour;
    return units.DateFree() && hour.start >= 0 && hour.end >= hour.start && hour.step >= 1 &&
           IsSteplessFromZero(units.minute);
}

// Only the full 0 to 59 minute range with a step counts. Minute 0, 30, 5 with a free date and hour
// passes no kind test.
bool ScheduledItem::IsEveryNMinutes() const {
    Units units(*this);
    const Unit& minute = units.minute;
    return units.DateFree() && IsFree(units.hour) && minute.start == 0 && minute.end == 59 &&
           minute.step >= 1;
}

} // namespace Scheduler::Db
