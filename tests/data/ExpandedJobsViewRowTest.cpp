#include "data/view/ExpandedJobsViewRow.h"

#include "data/SchedulerException.h"

#include <gtest/gtest.h>

using Scheduler::DbView::ExpandedJobsView;
using Scheduler::DbView::ExpandedJobsViewRow;

namespace {

// A view row with a value in every column, of every length from empty to long, with characters
// beyond ASCII and beyond the basic plane.
ExpandedJobsView FilledView() {
    ExpandedJobsView view;
    const std::u16string values[] = {u"{6F9619FF-8B86-D011-B42D-00C04FC964FF}",
                                     u"Nightly \u00e9t\u00e9 backup \U0001F600",
                                     std::u16string(5000, u'd'),
                                     u"",
                                     u"false",
                                     u"R",
                                     u"true",
                                     u"every minute",
                                     u"E-1",
                                     u"1900000000",
                                     u"-5",
                                     u"7",
                                     u"",
                                     u"0",
                                     u"9223372036854775807",
                                     u"Finished without error."};
    const auto& names = ExpandedJobsView::ColumnNames();
    for (size_t column = 0; column < names.size(); ++column) {
        view.SetField(std::u16string(names[column]), values[column]);
    }
    return view;
}

TEST(ExpandedJobsViewRow, HoldsEveryColumnAsTheRowObjectDoes) {
    const ExpandedJobsView view = FilledView();
    const ExpandedJobsViewRow row(view);
    for (std::u16string_view name : ExpandedJobsView::ColumnNames()) {
        const std::u16string column(name);
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        EXPECT_EQ(row.GetField(name), view.GetField(column));
        EXPECT_EQ(row.GetFieldInt(name), view.GetFieldInt(column));
        EXPECT_EQ(row.GetFieldInt64(name), view.GetFieldInt64(column));
        EXPECT_EQ(row.GetFieldBool(name), view.GetFieldBool(column));
    }
    // Back to a row object for a command: the same columns with the same texts.
    EXPECT_EQ(row.ToView()->GetFields(), view.GetFields());
    // A fresh view row (every column at its default) comes back the same too.
    const ExpandedJobsView defaults;
    EXPECT_EQ(ExpandedJobsViewRow(defaults).ToView()->GetFields(), defaults.GetFields());
}

TEST(ExpandedJobsViewRow, AColumnTheViewDoesNotHaveIsNotInitialized) {
    const ExpandedJobsViewRow row(FilledView());
    try {
        row.GetField(u"JobNam");
        FAIL() << "no exception";
    } catch (const Scheduler::Exception& error) {
        EXPECT_EQ(error.code, -1);
        EXPECT_EQ(error.message, u"Field 'JobNam' is not initialized.");
    }
}

} // namespace
