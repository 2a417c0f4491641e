// What the program does at its start with the copies that ended programs left: it offers them in
// one question, and Yes opens each as the document it was (the job's window for a job's script,
// the file's window for a file, an untitled window otherwise), modified and unsaved; the folders
// they came from go. A running program's copies are neither offered nor removed, and a normal end
// removes the program's own folder.
#include "app/application/DocumentCopy.h"
#include "app/application/SchedulerUIApp.h"
#include "app/editor/SyntaxDoc.h"
#include "app/editor/SyntaxEditCtrl.h"
#include "app/fixtures/AppFixture.h"
#include "app/fixtures/ProgramWithService.h"
#include "data/ChannelProtocol.h"
#include "data/SharedMemSqliteConnection.h"
#include "data/db/Job.h"
#include "helpers/TextConversion.h"
#include "platform/files/RecoveryFolder.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using Larkwheel::Helper::Utf8ToWide;

class SessionCopies : public AppFixture {
protected:
    std::string Root() const { return folder / ".local/state/Larkwheel/recovery"; }

    // A job stored as another program on the same service would store it.
    std::u16string StoreJob(const std::u16string& name, const std::u16string& script) {
        auto names =
            Scheduler::SharedMem::MainDatabaseChannel(Utf8ToWide(getenv("LARKWHEEL_SCHEDULER_INSTANCE")));
        DataManager::SharedMemSqliteConnection connection(std::make_unique<Scheduler::SharedMem::Client>(
            names.semaphore, names.mapping, names.serverEvent, names.clientEvent));
        Scheduler::Db::Job job;
        job.SetField(u"JobName", name);
        job.SetField(u"JobGroupID", u"");
        job.SetField(u"JobDescription", u"");
        job.SetJobLarkwheelSource(script);
        job.SetIsActive(true);
        job.Save(connection);
        return job.GetJobID();
    }

    // A program's folder holding the copies; the program runs while the object lives.
    std::unique_ptr<Platform::RecoveryFolder> ProgramWithCopies(const std::vector<DocumentCopy>& copies) {
        std::string fault;
        std::unique_ptr<Platform::RecoveryFolder> program = Platform::RecoveryFolder::Create(Root(), fault);
        EXPECT_TRUE(program) << fault;
        std::vector<std::string> encoded;
        for (const DocumentCopy& copy : copies) {
            encoded.push_back(copy.Encode());
        }
        EXPECT_TRUE(program && program->Keep(encoded));
        return program;
    }

    CLarkwheelSyntaxDoc* DocumentTitled(const wxString& title) {
        for (CLarkwheelSyntaxDoc* document : ScriptDocuments()) {
            if (document->GetTitle() == title) {
                return document;
            }
        }
        return nullptr;
    }

    static std::u16string TextOf(CLarkwheelSyntaxDoc* document) {
        return document->GetTextHolder()->GetEditCtrl()->GetScriptText();
    }
};

TEST_F(SessionCopies, YesOpensEachCopyAsTheDocumentItWasAndARunningProgramsCopiesStay) {
    if (IsSkipped()) {
        return;
    }
    const std::u16string jobId = StoreJob(u"Nightly", u"$stored = 1");
    const std::string file = folder.Write("kept.larkwheel", "$on = \"disk\"\r\n");
    const std::u16string jobText = u"$user = \"me\"\r\n$password = \"s3cret\"\r\n";
    const std::u16string fileText = u"$on = \"disk\"\r\n$edited = \"caf\u00e9\"\n";
    const std::u16string untitledText = u"$draft = 1\r\n";
    std::unique_ptr<Platform::RecoveryFolder> ended = ProgramWithCopies({
        {DocumentCopy::Kind::Job, jobId, u"Nightly", jobText},
        {DocumentCopy::Kind::File, Utf8ToWide(file), u"kept.larkwheel", fileText},
        {DocumentCopy::Kind::Untitled, u"", u"Untitled4", untitledText},
        {DocumentCopy::Kind::File, Utf8ToWide(folder / "gone.larkwheel"), u"gone.larkwheel", u"$gone = 1"},
    });
    const std::string endedFolder = ended->Path();
    ended.reset(); // that program has ended
    std::unique_ptr<Platform::RecoveryFolder> running =
        ProgramWithCopies({{DocumentCopy::Kind::Untitled, u"", u"Untitled1", u"$running = 1"}});

    answers.push_back(Platform::IDYES);
    ASSERT_TRUE(StartApp());
    ASSERT_TRUE(WaitUntil([&] { return ScriptDocuments().size() == 4; })) << "the copies were not opened";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(u"Nightly (job)"), std::u16string::npos) << WideToUtf8(boxes[0].text);
    EXPECT_NE(boxes[0].text.find(u"kept.larkwheel"), std::u16string::npos);
    EXPECT_EQ(boxes[0].text.find(u"Untitled1"), std::u16string::npos)
        << "a running program's copy was offered";

    CLarkwheelSyntaxDoc* job = DocumentTitled("Nightly");
    ASSERT_NE(job, nullptr);
    EXPECT_TRUE(job->IsJobMode());
    EXPECT_EQ(job->GetJobId(), jobId);
    EXPECT_EQ(TextOf(job), jobText);
    EXPECT_TRUE(job->IsModified());
    CLarkwheelSyntaxDoc* kept = DocumentTitled("kept.larkwheel");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetFilePath(), Utf8ToWide(file));
    EXPECT_EQ(TextOf(kept), fileText);
    EXPECT_TRUE(kept->IsModified());
    size_t untitled = 0;
    for (CLarkwheelSyntaxDoc* document : ScriptDocuments()) {
        if (!document->IsJobMode() && document->GetFilePath().empty()) {
            ++untitled;
            EXPECT_TRUE(document->IsModified());
            EXPECT_TRUE(TextOf(document) == untitledText || TextOf(document) == u"$gone = 1");
        }
    }
    EXPECT_EQ(untitled, 2u) << "the copy of a file that is gone opens untitled";
    EXPECT_FALSE(fs::exists(endedFolder)) << "the copies opened again stay behind";
    EXPECT_EQ(running->Read().size(), 1u) << "a running program's copies were touched";
    // Nothing was saved by itself.
    EXPECT_EQ(TempFolder::Read(file), "$on = \"disk\"\r\n");

    // A normal end (the test answers No to each save question) removes this program's copies.
    ExitApp();
    std::vector<std::string> programs;
    for (const fs::directory_entry& entry : fs::directory_iterator(Root())) {
        programs.push_back(entry.path().string());
    }
    EXPECT_EQ(programs, std::vector<std::string>{running->Path()});
}

// The offer is a question without Cancel: Escape leaves it open, and the key after it (No)
// discards the copies without opening them. The program as a user starts it, its box as it shows
// on the desktop, driven with the X server's keys.
TEST(SessionCopiesOffer, EscapeLeavesTheOfferOpenAndNoDiscardsTheCopies) {
    ProgramWithService desktop;
    ASSERT_TRUE(desktop.HasDisplay());
    const std::string root = Platform::DefaultRecoveryRoot();
    ASSERT_FALSE(root.empty());
    std::string ended;
    {
        std::string fault;
        std::unique_ptr<Platform::RecoveryFolder> program = Platform::RecoveryFolder::Create(root, fault);
        ASSERT_TRUE(program) << fault;
        ASSERT_TRUE(program->Keep(
            {DocumentCopy{DocumentCopy::Kind::Untitled, u"", u"Untitled4", u"$recovered = 1\r\n"}.Encode()}));
        ended = program->Path();
    } // that program has ended

    ASSERT_TRUE(desktop.Start());
    // The main window shows its views first: its name is not the box's.
    ASSERT_FALSE(desktop.WaitForWindow(" - Larkwheel$").empty()) << TempFolder::Read(desktop.Log());
    const std::string offer = desktop.WaitForWindow("^Larkwheel$");
    ASSERT_FALSE(offer.empty()) << "the copies were not offered";
    ASSERT_TRUE(ProgramWithService::PressKeys(offer, "Escape"));
    EXPECT_TRUE(ProgramWithService::PressKeys(offer, "alt+n")) << "Escape answered the offer";
    EXPECT_TRUE(desktop.WaitFor([&] { return !std::filesystem::exists(ended); })) << "the copies were kept";
    EXPECT_TRUE(ProgramWithService::FindWindow("Untitled").empty()) << "a copy was opened";
    // Nothing of the copy is kept, in this program's own folder either.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            std::ifstream file(entry.path(), std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
            EXPECT_EQ(bytes.find("$recovered"), std::string::npos) << entry.path() << " keeps the copy";
        }
    }
}

TEST(DocumentCopyFormat, EveryKindAndEveryTextComesBackAsItWas) {
    const DocumentCopy copies[] = {
        {DocumentCopy::Kind::File, u"/home/me/a%0A\nb.larkwheel", u"a\nb.larkwheel", u"$a = 1\r\n\n\r"},
        {DocumentCopy::Kind::Job, u"0BADF00D", u"Nightly", u"\n\n$a = \"\u00e9\U0001F600\"\n\n"},
        {DocumentCopy::Kind::Untitled, u"", u"Untitled1", u""},
    };
    for (const DocumentCopy& copy : copies) {
        std::optional<DocumentCopy> back = DocumentCopy::Decode(copy.Encode());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->kind, copy.kind);
        EXPECT_EQ(back->target, copy.target);
        EXPECT_EQ(back->title, copy.title);
        EXPECT_EQ(back->text, copy.text);
    }
    EXPECT_FALSE(DocumentCopy::Decode("not a copy"));
}

} // namespace
