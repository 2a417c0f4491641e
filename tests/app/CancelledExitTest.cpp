// File > Exit asks about every modified script before anything closes: a Cancel leaves the program
// exactly as it was, and the user's own close of a view afterwards is recorded as such.
#include "app/application/SchedulerUIApp.h"
#include "app/editor/SyntaxDoc.h"
#include "app/editor/SyntaxEditCtrl.h"
#include "app/editor/SyntaxEditView.h"
#include "app/fixtures/AppFixture.h"
#include "app/frame/MainFrame.h"
#include "app/resources/ResourceIds.h"
#include "app/settings/RegistrySettings.h"
#include "helpers/TextConversion.h"
#include "scheduler_ui/views/JobsView.h"
#include "wx_common/WxText.h"

#include <wx/aui/aui.h>

namespace {

using Larkwheel::Helper::Utf8ToWide;

class CancelledExit : public AppFixture {
protected:
    CLarkwheelSyntaxDoc* Open(const std::string& path) {
        CLarkwheelSyntaxDoc* document = App().OpenScriptFile(Utf8ToWide(path), -1);
        ProcessEvents();
        return document;
    }

    bool PaneShown(const char* name) { return Frame()->GetPaneManager().GetPane(name).IsShown(); }
};

TEST_F(CancelledExit, LeavesEveryWindowOpenAndTheViewsCloseAsTheUsersAfterwards) {
    ASSERT_TRUE(StartApp());
    ASSERT_NE(App().GetJobsView(), nullptr);
    ASSERT_NE(App().GetScheduledJobsView(), nullptr);
    // Unmodified scripts before and after the modified ones, which the old exit closed before it
    // came to the question.
    CLarkwheelSyntaxDoc* first = Open(folder.Write("first.larkwheel", "$a = 1"));
    CLarkwheelSyntaxEditView* givenUp = NewScript(u"$b = 2");
    CLarkwheelSyntaxEditView* kept = NewScript(u"$c = 3");
    CLarkwheelSyntaxDoc* last = Open(folder.Write("last.larkwheel", "$d = 4"));
    ASSERT_TRUE(first != nullptr && givenUp != nullptr && kept != nullptr && last != nullptr);
    givenUp->GetEditCtrl()->AppendText("\n$e = 5");
    kept->GetEditCtrl()->AppendText("\n$f = 6");
    ProcessEvents();
    const std::vector<CLarkwheelSyntaxDoc*> scripts = ScriptDocuments();
    ASSERT_EQ(scripts.size(), 4u);

    // "No" to the first question, Cancel to the second.
    answers.assign({Platform::IDNO, Platform::IDCANCEL});
    Command(Ids::kExit);

    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, u"Larkwheel - Save Changes?");
    EXPECT_EQ(boxes[0].text, u"Would you like to save the changes to the '" +
                                 FromWx(givenUp->GetDocument()->GetTitle()) + u"' Larkwheel file?");
    EXPECT_EQ(ScriptDocuments(), scripts);
    EXPECT_TRUE(givenUp->GetEditCtrl()->GetModify()) << "the program did not exit: nothing was given up";
    EXPECT_TRUE(kept->GetEditCtrl()->GetModify());
    EXPECT_NE(App().GetJobsView(), nullptr);
    EXPECT_NE(App().GetScheduledJobsView(), nullptr);
    EXPECT_TRUE(PaneShown("JobGroups"));
    EXPECT_TRUE(PaneShown("Logs"));
    EXPECT_TRUE(Frame()->IsShown());
    EXPECT_FALSE(Frame()->IsClosing());

    // The user's close of the Jobs view by its tab is recorded.
    ASSERT_FALSE(RegistrySettings::Instance().JobsViewOff());
    App().GetJobsView()->GetParent()->Close();
    ASSERT_TRUE(WaitUntil([&] { return App().GetJobsView() == nullptr; }));
    EXPECT_TRUE(RegistrySettings::Instance().JobsViewOff());
}

} // namespace
