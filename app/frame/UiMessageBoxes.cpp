#include "app/frame/UiMessageBoxes.h"

#include "app/frame/CaptionWideMessageDialog.h"
#include "platform/dialogs/MessageBox.h"
#include "wx_common/WxText.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/splash.h>
#include <wx/thread.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

using namespace Platform;

namespace {

// The message dialog offers OK, OK/Cancel, Yes/No and Yes/No/Cancel; the other button sets of the
// Win32 box are shown as one of those with their own labels.
struct DialogButtons {
    long style;
    MessageBoxAnswer yes, no, ok, cancel;
    const char* yesLabel = nullptr;
    const char* noLabel = nullptr;
    const char* okLabel = nullptr;
    const char* cancelLabel = nullptr;
};

DialogButtons ButtonsFor(const MessageBoxRequest& request) {
    switch (request.style & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {wxOK | wxCANCEL, IDOK, IDOK, IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {
            wxYES_NO | wxCANCEL, IDABORT, IDRETRY, IDOK, IDIGNORE, "&Abort", "&Retry", nullptr, "&Ignore"};
    case MB_YESNOCANCEL:
        return {wxYES_NO | wxCANCEL, IDYES, IDNO, IDOK, IDCANCEL};
    case MB_YESNO:
        return {wxYES_NO, IDYES, IDNO, IDOK, IDCANCEL};
    case MB_RETRYCANCEL:
        return {wxOK | wxCANCEL, IDRETRY, IDRETRY, IDRETRY, IDCANCEL, nullptr, nullptr, "&Retry", "Cancel"};
    case MB_CANCELTRYCONTINUE:
        return {wxYES_NO | wxCANCEL, IDTRYAGAIN,  IDCONTINUE, IDOK,    IDCANCEL,
                "&Try Again",        "&Continue", nullptr,    "Cancel"};
    default:
        return {wxOK, IDOK, IDOK, IDOK, IDOK};
    }
}

long IconStyle(MessageBoxIcon icon) {
    switch (icon) {
    case MessageBoxIcon::Error:
        return wxICON_ERROR;
    case MessageBoxIcon::Question:
        return wxICON_QUESTION;
    case MessageBoxIcon::Warning:
        return wxICON_WARNING;
    case MessageBoxIcon::Information:
        return wxICON_INFORMATION;
    case MessageBoxIcon::None:
        break;
    }
    return 0; // no icon (the dialog takes wxICON_NONE for an icon it does not know)
}

long DefaultButtonStyle(const DialogButtons& buttons, MessageBoxAnswer answer) {
    if (answer == buttons.cancel && (buttons.style & wxCANCEL)) {
        return wxCANCEL_DEFAULT;
    }
    if (answer == buttons.no && (buttons.style & wxNO)) {
        return wxNO_DEFAULT;
    }
    return (buttons.style & wxOK) ? wxOK_DEFAULT : wxYES_DEFAULT;
}

// The box is owned by the window the user works in: a dialog that is open, else the main window.
// Never by the splash, which closes itself on a click or a key and would take a box it owns with it
// while the box waits for its answer.
wxWindow* OwnerWindow() {
    if (wxWindow* active = wxGetActiveWindow()) {
        wxWindow* window = wxGetTopLevelParent(active);
        if (dynamic_cast<wxSplashScreen*>(window) == nullptr) {
            return window;
        }
    }
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

// The box as a dialog of the main thread, its buttons' labels set. A box without a close answer (a
// question without Cancel) is answered by its buttons alone, Escape and the close button do nothing.
CaptionWideMessageDialog* NewDialog(wxWindow* owner, const MessageBoxRequest& request,
                                    const DialogButtons& buttons) {
    auto* dialog = new CaptionWideMessageDialog(owner, ToWx(request.DisplayText()), ToWx(request.Caption()),
                                                buttons.style | IconStyle(request.Icon()) |
                                                    DefaultButtonStyle(buttons, request.DefaultAnswer()),
                                                request.CloseAnswer().has_value());
    if (buttons.yesLabel) {
        dialog->SetYesNoCancelLabels(buttons.yesLabel, buttons.noLabel, buttons.cancelLabel);
    } else if (buttons.okLabel) {
        dialog->SetOKCancelLabels(buttons.okLabel, buttons.cancelLabel);
    }
    return dialog;
}

MessageBoxAnswer AnswerOf(const DialogButtons& buttons, int result) {
    switch (result) {
    case wxID_YES:
        return buttons.yes;
    case wxID_NO:
        return buttons.no;
    case wxID_OK:
        return buttons.ok;
    default:
        return buttons.cancel;
    }
}

MessageBoxAnswer ShowOnUiThread(const MessageBoxRequest& request) {
    DialogButtons buttons = ButtonsFor(request);
    std::unique_ptr<CaptionWideMessageDialog> dialog(NewDialog(OwnerWindow(), request, buttons));
    return AnswerOf(buttons, dialog->ShowModal());
}

// A box handed over from another thread, answered by the UI thread or at exit. A box that goes
// without the user's answer (with the main window at exit, or at the program's end before it
// showed) gives the answer that does nothing, as a box nobody can answer does: its default button
// may be the one that acts (a Yes that deletes).
struct PendingBox {
    explicit PendingBox(MessageBoxAnswer unanswered) : unanswered(unanswered) {}

    const MessageBoxAnswer unanswered;
    std::mutex lock;
    std::condition_variable answered;
    std::optional<MessageBoxAnswer> answer;

    void Answer(MessageBoxAnswer value) {
        std::lock_guard<std::mutex> guard(lock);
        if (!answer) {
            answer = value;
            answered.notify_all();
        }
    }
};

struct Handover {
    std::mutex lock;
    bool open = false;
    std::vector<std::weak_ptr<PendingBox>> pending;
};

Handover& TheHandover() {
    static Handover handover;
    return handover;
}

// The scripts' boxes open now, each with the place it was given (UI thread only).
struct OpenBox {
    wxWeakRef<wxWindow> window;
    wxRect place;
};
std::vector<OpenBox>& OpenBoxes() {
    static std::vector<OpenBox> open;
    return open;
}

// Boxes of several scripts would all open in the middle of the main window, the later ones hiding
// the earlier: a box that would overlap an open box goes below it, or, where the screen ends, to
// its right, so that the question and the buttons of each stay in sight. The window manager's title
// bar above each box is left room as well.
void PlaceBesideOpenBoxes(wxWindow* dialog) {
    constexpr int kTitleBar = 40;
    std::vector<OpenBox>& open = OpenBoxes();
    open.erase(std::remove_if(open.begin(), open.end(), [](const OpenBox& box) { return !box.window; }),
               open.end());
    const wxRect screen = wxDisplay(dialog).GetClientArea();
    const wxRect first = dialog->GetRect();
    wxRect place = first;
    const auto inTheWay = [&](const wxRect& rect) -> const OpenBox* {
        const wxRect withTitle(rect.x, rect.y - kTitleBar, rect.width, rect.height + kTitleBar);
        for (const OpenBox& box : open) {
            if (box.place.Intersects(withTitle)) {
                return &box;
            }
        }
        return nullptr;
    };
    // Each step moves past one open box, so the search ends after as many steps as there are boxes
    // in each direction.
    for (size_t step = 0; step <= 2 * open.size(); ++step) {
        const OpenBox* box = inTheWay(place);
        if (box == nullptr) {
            break;
        }
        place.y = box->place.GetBottom() + 1 + kTitleBar;
        if (place.GetBottom() > screen.GetBottom()) {
            place.y = first.y;
            place.x = box->place.GetRight() + 1;
        }
    }
    dialog->Move(place.GetPosition());
    open.push_back({dialog, place});
}

// Script boxes that came while a modal dialog of the program was open: shown when the last modal
// dialog has ended, so that keys the user meant for the dialog never reach a box that opened over
// it, nor the box's keys the dialog.
class BoxesAfterModalDialogs : public wxModalDialogHook {
public:
    static bool ModalDialogOpen() {
        for (wxWindow* window : wxTopLevelWindows) {
            if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog != nullptr && dialog->IsModal()) {
                return true;
            }
        }
        return false;
    }
    void Install() {
        if (!installed_) {
            Register();
            installed_ = true;
        }
    }
    void Uninstall() {
        if (installed_) {
            Unregister();
            installed_ = false;
        }
    }
    void Defer(std::function<void()> show) { waiting_.push_back(std::move(show)); }

protected:
    int Enter(wxDialog*) override { return wxID_NONE; }
    // A modal dialog has ended: the boxes that waited for it show, once it is gone (each waits
    // again while another modal dialog is still open).
    void Exit(wxDialog*) override {
        if (!waiting_.empty() && wxTheApp != nullptr) {
            wxTheApp->CallAfter([this] {
                std::vector<std::function<void()>> waiting;
                waiting.swap(waiting_);
                for (std::function<void()>& show : waiting) {
                    show();
                }
            });
        }
    }

private:
    bool installed_ = false;
    std::vector<std::function<void()>> waiting_;
};

BoxesAfterModalDialogs& ModalDialogs() {
    static BoxesAfterModalDialogs hook;
    return hook;
}

// A box another thread waits on (a script's): shown without blocking the program, whose windows
// go on taking keys and clicks while the script waits for its answer. It stays above the main
// window; a button, Escape or the close button answers it (a box without Cancel cannot be closed
// but by a button), and a box the program takes down unanswered (at exit) gives the answer that
// does nothing.
void ShowModelessBox(const std::shared_ptr<PendingBox>& box, const MessageBoxRequest& request) {
    {
        std::lock_guard<std::mutex> guard(box->lock);
        if (box->answer) {
            return; // answered while it waited for a modal dialog to end (the program's end)
        }
    }
    if (BoxesAfterModalDialogs::ModalDialogOpen()) {
        ModalDialogs().Defer([box, request] { ShowModelessBox(box, request); });
        return;
    }
    const DialogButtons buttons = ButtonsFor(request);
    wxWindow* owner = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
    CaptionWideMessageDialog* dialog = NewDialog(owner, request, buttons);
    dialog->Bind(wxEVT_BUTTON, [box, buttons, dialog](wxCommandEvent& event) {
        box->Answer(AnswerOf(buttons, event.GetId()));
        dialog->Destroy();
    });
    dialog->Bind(wxEVT_CLOSE_WINDOW, [box, dialog, closeAnswer = request.CloseAnswer()](wxCloseEvent& event) {
        if (!closeAnswer && event.CanVeto()) {
            event.Veto();
            return;
        }
        box->Answer(closeAnswer.value_or(box->unanswered));
        dialog->Destroy();
    });
    dialog->Bind(wxEVT_DESTROY, [box, dialog](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == dialog) {
            box->Answer(box->unanswered);
        }
        event.Skip();
    });
    dialog->ShowModeless(PlaceBesideOpenBoxes);
}

MessageBoxAnswer ShowFromOtherThread(const MessageBoxRequest& request) {
    auto box = std::make_shared<PendingBox>(request.UnattendedAnswer());
    Handover& handover = TheHandover();
    {
        std::lock_guard<std::mutex> guard(handover.lock);
        if (!handover.open || wxTheApp == nullptr) {
            return request.UnattendedAnswer(); // the program is ending: nobody will answer
        }
        auto& pending = handover.pending;
        pending.erase(
            std::remove_if(pending.begin(), pending.end(), [](auto& weak) { return weak.expired(); }),
            pending.end());
        pending.push_back(box);
        wxTheApp->CallAfter([box, request] { ShowModelessBox(box, request); });
    }
    std::unique_lock<std::mutex> wait(box->lock);
    box->answered.wait(wait, [&] { return box->answer.has_value(); });
    return *box->answer;
}

MessageBoxAnswer Present(const MessageBoxRequest& request) {
    return wxThread::IsMain() ? ShowOnUiThread(request) : ShowFromOtherThread(request);
}

} // namespace

void InstallUiMessageBoxes() {
    {
        std::lock_guard<std::mutex> guard(TheHandover().lock);
        TheHandover().open = true;
    }
    ModalDialogs().Install();
    SetMessageBoxPresenter(Present);
}

void UninstallUiMessageBoxes() {
    SetMessageBoxPresenter(nullptr);
    ModalDialogs().Uninstall();
    Handover& handover = TheHandover();
    std::vector<std::weak_ptr<PendingBox>> pending;
    {
        std::lock_guard<std::mutex> guard(handover.lock);
        handover.open = false;
        pending.swap(handover.pending);
    }
    // Boxes the UI thread will no longer show: their threads go on with the answer that does
    // nothing.
    for (const std::weak_ptr<PendingBox>& weak : pending) {
        if (std::shared_ptr<PendingBox> box = weak.lock()) {
            box->Answer(box->unanswered);
        }
    }
}
