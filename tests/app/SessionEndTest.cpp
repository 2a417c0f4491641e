// The end of the session keeps the user's work: the real program, started as a user starts it, with
// three modified documents gets SIGTERM (a logout), SIGHUP (a closed terminal) or SIGINT (Ctrl+C),
// also while a dialog's nested loop runs; it ends without a question, leaving copies of the three
// and its recent-file list. The next start offers the copies, the user says Yes with the keyboard,
// and the documents are back, modified: the copies that program leaves at its own end are the first
// ones byte for byte. Driven with the X server's keys.
#include "app/application/DocumentCopy.h"
#include "app/fixtures/ProgramWithService.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

namespace fs = std::filesystem;

struct SessionEndCase {
    int signal;
    bool aboutBoxOpen; // the signal comes while the About box's nested loop runs
    const char* name;
};

std::string WindowName(const std::string& window) {
    std::string name = ShellCommand::Run("xdotool getwindowname " + window).output;
    return name.substr(0, name.find('\n'));
}

// The copies kept in the recovery folders under the home folder, sorted by their texts. A copy
// that is gone by the time it is read is not counted: a program that discards the copies removes
// them while the test looks.
std::vector<DocumentCopy> KeptCopies(const std::string& home) {
    std::vector<DocumentCopy> copies;
    const fs::path root = fs::path(home) / ".local/state/Larkwheel/recovery";
    std::error_code failure;
    for (const fs::directory_entry& program : fs::directory_iterator(root, failure)) {
        for (const fs::directory_entry& file : fs::directory_iterator(program.path(), failure)) {
            std::ifstream opened(file.path(), std::ios::binary);
            if (file.path().filename().string().rfind("copy-", 0) == 0 && opened) {
                const std::string bytes{std::istreambuf_iterator<char>(opened),
                                        std::istreambuf_iterator<char>()};
                std::optional<DocumentCopy> copy = DocumentCopy::Decode(bytes);
                EXPECT_TRUE(copy) << file.path();
                if (copy) {
                    copies.push_back(*copy);
                }
            }
        }
    }
    std::sort(copies.begin(), copies.end(),
              [](const DocumentCopy& a, const DocumentCopy& b) { return a.text < b.text; });
    return copies;
}

std::vector<fs::path> ProgramFolders(const std::string& home) {
    std::vector<fs::path> folders;
    std::error_code failure;
    for (const fs::directory_entry& program :
         fs::directory_iterator(fs::path(home) / ".local/state/Larkwheel/recovery", failure)) {
        folders.push_back(program.path());
    }
    return folders;
}

// The offer's box, titled "Larkwheel" as the main window is until it shows a view: looked for once
// the main window shows one.
std::string OfferBox(ProgramWithService& desktop) {
    if (desktop.WaitForWindow(" - Larkwheel$").empty()) {
        return "";
    }
    return desktop.WaitForWindow("^Larkwheel$");
}

// The kept copies as a failure names them: kind, target and text of each.
std::string Described(const std::vector<DocumentCopy>& copies) {
    std::string described;
    for (const DocumentCopy& copy : copies) {
        described += "[kind " + std::to_string(static_cast<int>(copy.kind)) + ", target \"" +
                     WideToUtf8(copy.target) + "\", text \"" + WideToUtf8(copy.text) + "\"]\n";
    }
    return described;
}

// File > New > Larkwheel File by its key, and the main window names the new script. The title
// marks the script before it changed ("name* - Larkwheel") as soon as the program takes the first
// typed key, which is no sign of the new one: only an unchanged script's title other than the one
// before counts, and it shows once every key typed before the command was taken.
bool NewScriptShown(ProgramWithService& desktop, const std::string& frame) {
    const std::string before = WindowName(frame);
    if (!ProgramWithService::PressKeys(frame, "ctrl+m")) {
        return false;
    }
    return desktop.WaitFor([&] {
        const std::string name = WindowName(frame);
        return name != before && name.find("* - ") == std::string::npos;
    });
}

bool Contains(const std::u16string& text, const char* part) {
    return text.find(Utf8ToWide(part)) != std::u16string::npos;
}

TEST(SessionEnd, TheModifiedDocumentsAreKeptAndOfferedAtTheNextStart) {
    ProgramWithService desktop;
    ASSERT_TRUE(desktop.HasDisplay());
    const SessionEndCase cases[] = {
        {SIGTERM, false, "SIGTERM"},
        {SIGHUP, false, "SIGHUP"},
        {SIGINT, true, "SIGINT while the About box is open"},
        {SIGTERM, true, "SIGTERM while the About box is open"},
    };
    const std::string home = desktop.folder.Path().string();
    for (const SessionEndCase& ending : cases) {
        SCOPED_TRACE(ending.name);
        fs::remove_all(fs::path(home) / ".local/state");
        fs::remove_all(fs::path(home) / "config");
        // A line break of each kind and a letter beyond ASCII, which the copies keep as they are.
        const std::string file = desktop.folder.Write("kept.larkwheel", "$a = \"caf\xC3\xA9\"\r\n$n = 1\n");
        ASSERT_TRUE(desktop.Start({file}));
        const std::string frame = desktop.WaitForWindow("^kept.larkwheel - Larkwheel$");
        ASSERT_FALSE(frame.empty()) << TempFolder::Read(desktop.Log());
        ASSERT_TRUE(ProgramWithService::PressKeys(frame, "ctrl+End"));
        ASSERT_TRUE(ProgramWithService::TypeText(frame, "$b = 2"));
        for (const char* typed : {"$c = 3", "$d = 4"}) {
            ASSERT_TRUE(NewScriptShown(desktop, frame)) << "no new script";
            ASSERT_TRUE(ProgramWithService::TypeText(frame, typed));
        }
        // What shows next comes after the typed keys were taken: the About box, or one more script
        // (empty, so not kept).
        if (ending.aboutBoxOpen) {
            ASSERT_TRUE(ProgramWithService::PressKeys(frame, "alt+h"));
            ShellCommand::Run("sleep 0.5; xdotool key --clearmodifiers a");
            ASSERT_FALSE(desktop.WaitForWindow("^About Larkwheel$").empty()) << "the About box did not show";
        } else {
            ASSERT_TRUE(NewScriptShown(desktop, frame)) << "no new script";
        }

        ASSERT_TRUE(desktop.Signal(ending.signal));
        ASSERT_TRUE(desktop.WaitForEnd()) << "the program did not end";
        EXPECT_EQ(desktop.HowItEnded(), "exit code " + std::to_string(128 + ending.signal))
            << TempFolder::Read(desktop.Log());
        const std::vector<DocumentCopy> kept = KeptCopies(home);
        const std::vector<fs::path> folders = ProgramFolders(home);
        ASSERT_EQ(folders.size(), 1u);
        const fs::path firstFolder = folders.front();
        ASSERT_EQ(kept.size(), 3u) << "not every modified document was kept\n" << Described(kept);
        SCOPED_TRACE(Described(kept));
        EXPECT_TRUE(Contains(kept[0].text, "$a = \"caf\xC3\xA9\"\r\n$n = 1\n$b = 2"));
        EXPECT_EQ(kept[0].kind, DocumentCopy::Kind::File);
        EXPECT_EQ(kept[0].target, Utf8ToWide(file));
        EXPECT_TRUE(Contains(kept[1].text, "$c = 3"));
        EXPECT_TRUE(Contains(kept[2].text, "$d = 4"));
        EXPECT_EQ(kept[1].kind, DocumentCopy::Kind::Untitled);
        EXPECT_NE(TempFolder::Read(home + "/config/Larkwheel/settings.reg").find(file), std::string::npos)
            << "the recent-file list was not written";

        // The next start offers them; Yes by the keyboard opens them again, modified.
        ASSERT_TRUE(desktop.Start());
        const std::string offer = OfferBox(desktop);
        ASSERT_FALSE(offer.empty()) << "the copies were not offered";
        ASSERT_TRUE(ProgramWithService::PressKeys(offer, "alt+y"));
        // The folder the copies came from goes once they are open again.
        ASSERT_TRUE(desktop.WaitFor([&] { return !fs::exists(firstFolder); })) << "the copies were not taken";
        // Its own end at the signal keeps the documents it opened again, and nothing else.
        ASSERT_TRUE(desktop.Signal(SIGTERM));
        ASSERT_TRUE(desktop.WaitForEnd());
        const std::vector<DocumentCopy> again = KeptCopies(home);
        ASSERT_EQ(again.size(), kept.size()) << "the first copies were not taken over, or not opened again";
        for (size_t i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(WideToUtf8(again[i].text), WideToUtf8(kept[i].text)) << "the text came back changed";
            EXPECT_EQ(again[i].kind, kept[i].kind);
            EXPECT_EQ(again[i].target, kept[i].target);
        }
        EXPECT_EQ(TempFolder::Read(file), "$a = \"caf\xC3\xA9\"\r\n$n = 1\n") << "a copy was saved by itself";

        // No discards them; the start after that offers nothing.
        ASSERT_TRUE(desktop.Start());
        const std::string secondOffer = OfferBox(desktop);
        ASSERT_FALSE(secondOffer.empty());
        ASSERT_TRUE(ProgramWithService::PressKeys(secondOffer, "alt+n"));
        ASSERT_TRUE(desktop.WaitFor([&] { return KeptCopies(home).empty(); })) << "No kept the copies";
        desktop.End();
    }
}

} // namespace
