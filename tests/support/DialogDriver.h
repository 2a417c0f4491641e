#pragma once

#include <wx/dialog.h>
#include <wx/modalhook.h>

#include <deque>
#include <functional>
#include <vector>

// Runs the modal dialogs that code under test opens: each DoModal meets the next queued handler,
// which may work the dialog (it is initialised, not shown) and answers DoModal's result. A dialog
// nobody expected is cancelled and noted.
class DialogDriver : public wxModalDialogHook {
public:
    using Handler = std::function<int(wxDialog&)>;

    DialogDriver() { Register(); }
    ~DialogDriver() override { Unregister(); }

    void Expect(Handler handler) { handlers_.push_back(std::move(handler)); }
    bool AllHandled() const { return handlers_.empty(); }
    std::vector<wxString> unexpected;

private:
    int Enter(wxDialog* dialog) override {
        if (handlers_.empty()) {
            unexpected.push_back(dialog->GetTitle());
            return wxID_CANCEL;
        }
        Handler handler = std::move(handlers_.front());
        handlers_.pop_front();
        return handler(*dialog);
    }
    void Exit(wxDialog*) override {}

    std::deque<Handler> handlers_;
};
