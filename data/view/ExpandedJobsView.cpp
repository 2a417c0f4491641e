/*
 * Reads rows of the ExpandedJobsView database view, which joins each scheduled occurrence to its
 * rule, its job and, when there is one, its run. The kColumns table drives everything: it names
 * each column and the reader its stored form needs. InitFields and LoadFromRecord both pass every
 * entry through Read, and ColumnNames exposes the names. CreateView builds the view from the table
 * names the four table classes report.
 */
#include "data/view/ExpandedJobsView.h"

#include "data/RecordColumns.h"
#include "data/db/ExpandedScheduledItem.h"
#include "data/db/Job.h"
#include "data/db/JobInstance.h"
#include "data/db/ScheduledItem.h"

#include <array>

namespace Scheduler::DbView {

namespace {

// How a column's value is stored, which picks the Record reader that Read uses.
enum class Kind { Text, Flag, Int32, Int64 };

struct Column {
    const char16_t* name;
    Kind kind;
};

// The view's columns in order, with the form each is stored in.
const std::array<Column, ExpandedJobsView::kColumnCount> kColumns{
    {{u"JobID", Kind::Text},
     {u"JobName", Kind::Text},
     {u"JobDescription", Kind::Text},
     {u"JobGroupID", Kind::Text},
     {u"JobIsActive", Kind::Flag},
     {u"ScheduledItemID", Kind::Text},
     {u"ScheduledItemIsActive", Kind::Flag},
     {u"ScheduledItemDescription", Kind::Text},
     {u"ExpandedScheduledItemID", Kind::Text},
     {u"OccurrenceDateTime", Kind::Int64},
     {u"InvokedDateTime", Kind::Int64},
     {u"Status", Kind::Int32},
     {u"JobInstanceID", Kind::Text},
     {u"StartedAt", Kind::Int64},
     {u"FinishedAt", Kind::Int64},
     {u"JobInstanceStatusDescription", Kind::Text}}};

// The value of a column read from a row; an empty row gives the column's default.
std::u16string Read(const DataManager::ResultRow& row, const Column& column) {
    using namespace DataManager::Record;
    switch (column.kind) {
    case Kind::Flag:
        return FlagText(row, column.name);
    case Kind::Int32:
        return Int32Text(row, column.name);
    case Kind::Int64:
        return Int64Text(row, column.name);
    case Kind::Text:
        break;
    }
    return Text(row, column.name);
}

} // namespace

const std::array<std::u16string_view, ExpandedJobsView::kColumnCount>& ExpandedJobsView::ColumnNames() {
    // Built once, on the first call; the views point at the string literals in kColumns, which
    // last for the whole program.
    static const std::array<std::u16string_view, kColumnCount> kNames = [] {
        std::array<std::u16string_view, kColumnCount> names{};
        for (size_t i = 0; i < kColumnCount; ++i) {
            names[i] = kColumns[i].name;
        }
        return names;
    }();
    return kNames;
}

ExpandedJobsView::ExpandedJobsView() {
    InitFields();
}

void ExpandedJobsView::InitFields() {
    ClearFields();
    for (const Column& column : kColumns) {
        // Going through Read keeps the defaults in the same form LoadFromRecord produces for each
        // Kind.
        SetField(column.name, Read({}, column));
    }
}

void ExpandedJobsView::CreateView(DataManager::Database& database) {
    // The table names come from default-constructed objects, so the view follows whatever each
    // class's GetTableName returns.
    const std::u16string occurrences = Db::ExpandedScheduledItem().GetTableName();
    const std::u16string rules = Db::ScheduledItem().GetTableName();
    const std::u16string jobs = Db::Job().GetTableName();
    const std::u16string runs = Db::JobInstance().GetTableName();
    // CASE WHEN treats a NULL status (no run) and 0 as false: a run status of 3 gives 3, while an
    // occurrence without a run takes esch.Status.
    const std::u16string selectList =
        u"SELECT j1.JobID,j1.JobName,j1.JobDescription,j1.JobGroupID,j1.IsActive As JobIsActive,"
        u"sch.ScheduledItemID,sch.IsActive As ScheduledItemIsActive,"
        u"sch.Description As ScheduledItemDescription,"
        u"esch.ExpandedScheduledItemID,esch.OccurrenceDateTime,esch.InvokedDateTime,"
        u"jins.JobInstanceID,jins.StartedAt,jins.FinishedAt,"
        u"CASE WHEN jins.JobInstanceStatus THEN jins.JobInstanceStatus ELSE esch.Status END As Status,"
        u"jins.JobInstanceStatusDescription";
    // IF NOT EXISTS keeps a view that is already there, so a changed select list reaches only
    // databases that lack the view.
    database.Execute(u"CREATE VIEW IF NOT EXISTS " + GetViewName() + u" AS " + selectList + u" FROM " +
                     occurrences + u" as esch INNER JOIN " + rules +
                     u" as sch ON esch.ScheduledItemID = sch.ScheduledItemID INNER JOIN " + jobs +
                     u" as j1 ON sch.JobID = j1.JobID LEFT JOIN " + runs +
                     u" as jins ON esch.JobInstanceID = jins.JobInstanceID");
}

void ExpandedJobsView::LoadFromRecord(const DataManager::ResultRow& row) {
    for (const Column& column : kColumns) {
        SetField(column.name, Read(row, column));
    }
}

} // namespace Scheduler::DbView
