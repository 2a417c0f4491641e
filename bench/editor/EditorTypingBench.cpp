// UI-thread time per typed character in the script editor, on the real control in a real window
// of an X server of the bench's own (Xvfb), for scripts of 100, 2 000 and 10 000 lines.
//
// Each character is typed in the middle of the script as the keyboard does it (the key goes
// through the control's own key handling), then the window is painted and every event that is due
// is handled (the check's timer, its finished result). The time of all of that is the character's
// UI time. Between characters the bench waits as a quick typist does (40 ms), so that the
// background check runs as it would. Prints the median and the worst time per script size, and
// the median time of one full repaint of the window for comparison: a new line or a brace moves or
// refolds every line below it on screen, which costs one such repaint.
//
// Then the same for a script with one line of about 1 MB (statements one after another), typed at
// the end of that line, and the UI thread's processor time while the editor sits idle with the
// caret blinking on it (for 5 s), as a share of one core.

#include "app/editor/SyntaxEditCtrl.h"
#include "app/fixtures/VirtualDisplay.h"
#include "app/resources/AppResources.h"
#include "app/resources/ResourceIds.h"
#include "helpers/TextConversion.h"
#include "library/InstallFamilies.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/frame.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <glib.h>
#include <string>
#include <thread>
#include <time.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// A script of the given number of lines in the style of the samples.
std::string Script(int lines) {
    static const char* const block[] = {
        "// Copies the reports of the day and tells the team.",
        "$folder = \"/tmp/reports\"",
        "ForEach ($file In Folder.ListFiles($folder)) {",
        "    If (String.EndsWith($file, \".txt\")) {",
        "        File.Copy($file, $folder + \"/done\", True)",
        "    } ElseIf (File.Exists($file)) {",
        "        $count = $count + 1",
        "    } Else {",
        "        MessageBox.ShowInfo(\"see http://example.org/help\", \"Larkwheel\")",
        "    }",
        "}",
        "/* the end of one round",
        "   of the work */",
    };
    std::string text;
    for (int line = 0; line < lines; ++line) {
        text += block[line % std::size(block)];
        text += "\r\n";
    }
    return text;
}

void Dispatch(wxEventLoopBase& loop) {
    while (loop.Pending()) {
        loop.Dispatch();
    }
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    wxTheApp->ProcessPendingEvents();
}

struct Figures {
    double median;
    double worst;
    double repaint; // median of a full repaint of the window, for comparison
};

// The editor as the program sets it up, in a window of its own, with the script loaded.
CLarkwheelSyntaxEditCtrl* OpenEditor(const std::string& script, bool withDefinition = true) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Typing", wxDefaultPosition, wxSize(900, 700));
    auto* ctrl = new CLarkwheelSyntaxEditCtrl(frame, wxID_ANY, wxBORDER_NONE);
    ctrl->SetEditorFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE)));
    ctrl->ShowLineNumbers(true);
    ctrl->EnableOutlining(true);
    auto definition = AppResources::Find(u"XML", Ids::kLanguageDefinition);
    if (definition && withDefinition) {
        ctrl->LoadXmlSettings(Larkwheel::Helper::Utf8ToWide(*definition));
    }
    ctrl->EnableMemberLists(true);
    ctrl->SetScriptText(Larkwheel::Helper::Utf8ToWide(script));
    frame->Show();
    ctrl->SetFocus();
    return ctrl;
}

void Settle(wxEventLoopBase& loop, std::chrono::milliseconds time) {
    for (auto end = Clock::now() + time; Clock::now() < end;) {
        Dispatch(loop);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Types the characters one by one as the keyboard does; the UI time of each, sorted.
std::vector<double> TypeCharacters(wxEventLoopBase& loop, CLarkwheelSyntaxEditCtrl* ctrl,
                                   const std::string& typed, int characters) {
    std::vector<double> times;
    for (int i = 0; i < characters; ++i) {
        const char key = typed[i % typed.size()];
        auto start = Clock::now();
        wxKeyEvent press(wxEVT_CHAR);
        press.m_keyCode = static_cast<unsigned char>(key);
        press.m_uniChar = static_cast<unsigned char>(key);
        press.SetEventObject(ctrl);
        ctrl->ProcessWindowEvent(press);
        ctrl->AutoCompCancel();
        ctrl->Update();
        Dispatch(loop);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    std::sort(times.begin(), times.end());
    return times;
}

Figures TypeInto(wxEventLoopBase& loop, int lines, int characters) {
    CLarkwheelSyntaxEditCtrl* ctrl = OpenEditor(Script(lines));
    ctrl->GotoLine(lines / 2);
    ctrl->LineEnd();
    ctrl->EnsureCaretVisible();
    Settle(loop, std::chrono::milliseconds(500));

    std::vector<double> times = TypeCharacters(loop, ctrl, " $x = File.Exists(\"a\") {\r\n}\r\n", characters);
    std::vector<double> repaints;
    for (int i = 0; i < 20; ++i) {
        auto start = Clock::now();
        ctrl->Refresh(false);
        ctrl->Update();
        Dispatch(loop);
        repaints.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    wxGetTopLevelParent(ctrl)->Destroy();
    Dispatch(loop);
    std::sort(repaints.begin(), repaints.end());
    return {times[times.size() / 2], times.back(), repaints[repaints.size() / 2]};
}

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

struct LongLineFigures {
    double median;
    double worst;
    double idleShare; // of one core, while the caret blinks
};

// Without the language definition the control colours and folds nothing, which leaves the edit
// control's own work (layout and drawing of the line): the least a keystroke can cost.
LongLineFigures TypeIntoLongLine(wxEventLoopBase& loop, int characters, bool withDefinition) {
    std::string script = "// one long line of statements\r\n$count = 0\r\n";
    const std::string statement = "$count = $count + File.Exists(\"/tmp/a b\") ";
    while (script.size() < (1u << 20)) {
        script += statement;
    }
    script += "\r\n$done = True\r\n";
    CLarkwheelSyntaxEditCtrl* ctrl = OpenEditor(script, withDefinition);
    ctrl->GotoLine(2);
    ctrl->LineEnd();
    ctrl->EnsureCaretVisible();
    Settle(loop, std::chrono::milliseconds(2000));

    std::vector<double> times = TypeCharacters(loop, ctrl, " $x = 1 + $y", characters);
    Settle(loop, std::chrono::milliseconds(1000)); // the last check ends

    const auto idle = std::chrono::seconds(5);
    const double cpuStart = ThreadCpuSeconds();
    Settle(loop, idle);
    const double idleShare = (ThreadCpuSeconds() - cpuStart) / std::chrono::duration<double>(idle).count();
    wxGetTopLevelParent(ctrl)->Destroy();
    Dispatch(loop);
    return {times[times.size() / 2], times.back(), idleShare};
}

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv) {
    VirtualDisplay display;
    Larkwheel::Library::InstallAllFamilies();
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "wxWidgets did not start\n");
        return 1;
    }
    {
        std::unique_ptr<wxEventLoopBase> loop(wxTheApp->GetTraits()->CreateEventLoop());
        wxEventLoopBase::SetActive(loop.get());
        std::printf("%-8s %-12s %-12s %-12s\n", "lines", "median ms", "worst ms", "repaint ms");
        const bool longLineOnly = argc > 1 && std::string(argv[1]) == "--long-line";
        for (int lines : {100, 2000, 10000}) {
            if (longLineOnly) {
                break;
            }
            Figures figures = TypeInto(*loop, lines, 300);
            std::printf("%-8d %-12.3f %-12.3f %-12.3f\n", lines, figures.median, figures.worst,
                        figures.repaint);
        }
        for (bool withDefinition : {true, false}) {
            LongLineFigures longLine = TypeIntoLongLine(*loop, 60, withDefinition);
            std::printf("1 MB line%s: median %.3f ms, worst %.3f ms per character; idle with the caret "
                        "blinking: %.1f %% of a core\n",
                        withDefinition ? "" : " (no colouring or folding)", longLine.median, longLine.worst,
                        100 * longLine.idleShare);
        }
        wxEventLoopBase::SetActive(nullptr);
    }
    wxEntryCleanup();
    return 0;
}
