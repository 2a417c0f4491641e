#pragma once

#include "data/BusinessObject.h"
#include "data/ObjectQuery.h"

#include <string>

namespace Scheduler::Db {

// One recurrence rule of a job (a row of ScheduledItems): for each of year, month, day, hour and
// minute a start, an end and a step (-1, -1, 0 leaves the unit free; start = end with step 0 fixes
// it), and seven weekday flags. The scheduler service expands the rules into occurrences. The rule
// setters fill all fifteen numbers for the seven kinds of rule the scheduling wizard offers, and
// the kind tests tell which kind a stored rule is.
class ScheduledItem : public DataManager::BusinessObject {
public:
    ScheduledItem();
    // Loads the rule; Scheduler::Exception (201) "Scheduled Item not found.".
    ScheduledItem(const std::u16string& id, DataManager::Database& database);

    void InitFields() override;
    void Load(const std::u16string& id, DataManager::Database& database) override;
    void CreateTable(DataManager::Database& database) override;
    std::u16string GetPrimaryKeyName() const override { return u"ScheduledItemID"; }
    // Both refuse an empty JobID: Scheduler::Exception (201) "JobID is required for the Scheduled Item.".
    void Insert(DataManager::Database& database, int64_t now) override;
    void Update(DataManager::Database& database, int64_t now) override;
    void Delete(DataManager::Database& database) override;
    std::u16string GetTableName() const override { return u"ScheduledItems"; }
    void LoadFromRecord(const DataManager::ResultRow& row) override;
    void UpgradeSchema(double version, DataManager::Database& database) override;
    std::u16string GetPrimaryKeyValue() const override { return GetScheduledItemID(); }

    std::u16string GetScheduledItemID() const { return GetField(u"ScheduledItemID"); }
    std::u16string GetJobID() const { return GetField(u"JobID"); }
    std::u16string GetDescription() const { return GetField(u"Description"); }
    void SetDescription(const std::u16string& text) { SetField(u"Description", text); }
    void SetIsActive(bool active) { SetField(u"IsActive", DataManager::BoolToText(active)); }

    int32_t GetYearStart() const { return GetFieldInt(u"YearStart"); }
    void SetYearStart(int32_t value) { SetFieldInt(u"YearStart", value); }
    int32_t GetYearEnd() const { return GetFieldInt(u"YearEnd"); }
    void SetYearEnd(int32_t value) { SetFieldInt(u"YearEnd", value); }
    int32_t GetYearRecurrenceStep() const { return GetFieldInt(u"YearRecurrenceStep"); }
    void SetYearRecurrenceStep(int32_t value) { SetFieldInt(u"YearRecurrenceStep", value); }
    int32_t GetMonthStart() const { return GetFieldInt(u"MonthStart"); }
    void SetMonthStart(int32_t value) { SetFieldInt(u"MonthStart", value); }
    int32_t GetMonthEnd() const { return GetFieldInt(u"MonthEnd"); }
    void SetMonthEnd(int32_t value) { SetFieldInt(u"MonthEnd", value); }
    int32_t GetMonthRecurrenceStep() const { return GetFieldInt(u"MonthRecurrenceStep"); }
    void SetMonthRecurrenceStep(int32_t value) { SetFieldInt(u"MonthRecurrenceStep", value); }
    int32_t GetDayStart() const { return GetFieldInt(u"DayStart"); }
    void SetDayStart(int32_t value) { SetFieldInt(u"DayStart", value); }
    int32_t GetDayEnd() const { return GetFieldInt(u"DayEnd"); }
    void SetDayEnd(int32_t value) { SetFieldInt(u"DayEnd", value); }
    int32_t GetDayRecurrenceStep() const { return GetFieldInt(u"DayRecurrenceStep"); }
    void SetDayRecurrenceStep(int32_t value) { SetFieldInt(u"DayRecurrenceStep", value); }
    int32_t GetHourStart() const { return GetFieldInt(u"HourStart"); }
    void SetHourStart(int32_t value) { SetFieldInt(u"HourStart", value); }
    int32_t GetHourEnd() const { return GetFieldInt(u"HourEnd"); }
    void SetHourEnd(int32_t value) { SetFieldInt(u"HourEnd", value); }
    int32_t GetHourRecurrenceStep() const { return GetFieldInt(u"HourRecurrenceStep"); }
    void SetHourRecurrenceStep(int32_t value) { SetFieldInt(u"HourRecurrenceStep", value); }
    int32_t GetMinuteStart() const { return GetFieldInt(u"MinuteStart"); }
    void SetMinuteStart(int32_t value) { SetFieldInt(u"MinuteStart", value); }
    int32_t GetMinuteEnd() const { return GetFieldInt(u"MinuteEnd"); }
    void SetMinuteEnd(int32_t value) { SetFieldInt(u"MinuteEnd", value); }
    int32_t GetMinuteRecurrenceStep() const { return GetFieldInt(u"MinuteRecurrenceStep"); }
    void SetMinuteRecurrenceStep(int32_t value) { SetFieldInt(u"MinuteRecurrenceStep", value); }

    void SetMonday(bool on) { SetField(u"Monday", DataManager::BoolToText(on)); }
    void SetTuesday(bool on) { SetField(u"Tuesday", DataManager::BoolToText(on)); }
    void SetWednesday(bool on) { SetField(u"Wednesday", DataManager::BoolToText(on)); }
    void SetThursday(bool on) { SetField(u"Thursday", DataManager::BoolToText(on)); }
    void SetFriday(bool on) { SetField(u"Friday", DataManager::BoolToText(on)); }
    void SetSaturday(bool on) { SetField(u"Saturday", DataManager::BoolToText(on)); }
    void SetSunday(bool on) { SetField(u"Sunday", DataManager::BoolToText(on)); }

    // The rule setters: each writes all fifteen numbers, unchecked; the first three also set every
    // weekday flag, the daily kinds leave them to the caller.
    void SetOneOff(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute);
    void SetYearly(int32_t month, int32_t day, int32_t hour, int32_t minute);
    void SetMonthly(int32_t day, int32_t hour, int32_t minute);
    void SetDailyAt(int32_t hour, int32_t minute);
    void SetHourlyAt(int32_t minute);
    void SetEveryNHours(int32_t minute, int32_t step, int32_t fromHour, int32_t toHour);
    void SetEveryNMinutes(int32_t step);

    // The kind tests: each reads only the fifteen numbers; no rule passes two of them.
    bool IsOneOff() const;
    bool IsYearly() const;
    bool IsMonthly() const;
    bool IsDailyAt() const;
    bool IsHourlyAt() const;
    bool IsEveryNHours() const;
    bool IsEveryNMinutes() const;

private:
    void WriteUnit(const std::u16string& unit, int32_t start, int32_t end, int32_t step);
    void SetEveryWeekday();
    void Validate() const;
};

namespace Search {

// The schedule rules that meet the criteria (the caller's). Selects "*" without ORDER BY items.
class QueryScheduledItems : public DataManager::Search::ObjectQuery<ScheduledItem> {
public:
    explicit QueryScheduledItems(const DataManager::Search::Criterion* root) : ObjectQuery(root) {}
};

} // namespace Search

} // namespace Scheduler::Db
