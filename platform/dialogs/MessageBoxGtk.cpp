#include "platform/dialogs/MessageBoxGtk.h"

#include "platform/processes/LoadableModule.h"

#include <boost/locale/encoding_utf.hpp>

#include <cstdlib>
#include <mutex>

namespace Platform {

namespace {

// The few GTK 3 and GLib entry points a message dialog needs, bound at run time so that a
// program showing no box never needs the GUI libraries. Widgets stay opaque pointers.
struct GtkApi {
    using Widget = void*;
    void (*disableSetlocale)();
    int (*initCheck)(int*, char***);
    Widget (*messageDialogNew)(void* parent, int flags, int type, int buttons, const char* format, ...);
    Widget (*dialogAddButton)(Widget dialog, const char* label, int response);
    void (*dialogSetDefaultResponse)(Widget dialog, int response);
    int (*dialogRun)(Widget dialog);
    void (*windowSetTitle)(Widget window, const char* title);
    void (*windowSetDeletable)(Widget window, int deletable);
    void (*windowSetPosition)(Widget window, int position);
    void (*widgetDestroy)(Widget widget);
    int (*mainContextIteration)(void* context, int mayBlock);
};

// Values of the GTK enumerations used here.
constexpr int kDialogModal = 1;
constexpr int kButtonsNone = 0;
constexpr int kWindowPositionCenter = 1;
constexpr int kResponseDeleteEvent = -4;
constexpr int kMessageInfo = 0, kMessageWarning = 1, kMessageQuestion = 2, kMessageError = 3,
              kMessageOther = 4;

template <typename Function>
bool Bind(const LoadableModule& library, const char* name, Function& function) {
    std::string failure;
    function = reinterpret_cast<Function>(library.Find(name, failure));
    return function != nullptr;
}

// Loads GTK, examined as all code is, and opens the display; nullptr when either fails. The library
// stays loaded for the life of the process, as GTK cannot be unloaded once initialised.
const GtkApi* LoadGtk() {
    std::string failure;
    static const LoadableModule library = LoadableModule::OpenLibrary("libgtk-3.so.0", failure);
    if (!library.IsOpen()) {
        return nullptr;
    }
    static GtkApi api;
    bool bound = Bind(library, "gtk_disable_setlocale", api.disableSetlocale) &&
                 Bind(library, "gtk_init_check", api.initCheck) &&
                 Bind(library, "gtk_message_dialog_new", api.messageDialogNew) &&
                 Bind(library, "gtk_dialog_add_button", api.dialogAddButton) &&
                 Bind(library, "gtk_dialog_set_default_response", api.dialogSetDefaultResponse) &&
                 Bind(library, "gtk_dialog_run", api.dialogRun) &&
                 Bind(library, "gtk_window_set_title", api.windowSetTitle) &&
                 Bind(library, "gtk_window_set_deletable", api.windowSetDeletable) &&
                 Bind(library, "gtk_window_set_position", api.windowSetPosition) &&
                 Bind(library, "gtk_widget_destroy", api.widgetDestroy) &&
                 Bind(library, "g_main_context_iteration", api.mainContextIteration);
    if (!bound) {
        return nullptr;
    }
    // Numbers are formatted without the C locale's help, but keep it "C" all the same, so that
    // showing a box never changes how anything after it reads or writes text.
    api.disableSetlocale();
    if (!api.initCheck(nullptr, nullptr)) {
        return nullptr;
    }
    return &api;
}

bool DisplayConfigured() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}

int MessageType(MessageBoxIcon icon) {
    switch (icon) {
    case MessageBoxIcon::Error:
        return kMessageError;
    case MessageBoxIcon::Warning:
        return kMessageWarning;
    case MessageBoxIcon::Question:
        return kMessageQuestion;
    case MessageBoxIcon::Information:
        return kMessageInfo;
    case MessageBoxIcon::None:
        break;
    }
    return kMessageOther;
}

const char* ButtonLabel(MessageBoxAnswer answer) {
    switch (answer) {
    case IDOK:
        return "_OK";
    case IDCANCEL:
        return "_Cancel";
    case IDABORT:
        return "_Abort";
    case IDRETRY:
        return "_Retry";
    case IDIGNORE:
        return "_Ignore";
    case IDYES:
        return "_Yes";
    case IDNO:
        return "_No";
    case IDTRYAGAIN:
        return "_Try Again";
    case IDCONTINUE:
        return "_Continue";
    }
    return "_OK";
}

std::string Utf8(const std::u16string& text) {
    return boost::locale::conv::utf_to_utf<char>(text);
}

MessageBoxAnswer RunDialog(const GtkApi& gtk, const MessageBoxRequest& request) {
    GtkApi::Widget dialog = gtk.messageDialogNew(nullptr, kDialogModal, MessageType(request.Icon()),
                                                 kButtonsNone, "%s", Utf8(request.DisplayText()).c_str());
    gtk.windowSetTitle(dialog, Utf8(request.Caption()).c_str());
    gtk.windowSetPosition(dialog, kWindowPositionCenter);
    std::vector<MessageBoxAnswer> buttons = request.Buttons();
    for (MessageBoxAnswer answer : buttons) {
        gtk.dialogAddButton(dialog, ButtonLabel(answer), answer);
    }
    gtk.dialogSetDefaultResponse(dialog, request.DefaultAnswer());
    std::optional<MessageBoxAnswer> closeAnswer = request.CloseAnswer();
    gtk.windowSetDeletable(dialog, closeAnswer.has_value());

    std::optional<MessageBoxAnswer> answer;
    while (!answer) {
        int response = gtk.dialogRun(dialog);
        for (MessageBoxAnswer button : buttons) {
            if (response == button) {
                answer = button;
            }
        }
        if (!answer && response == kResponseDeleteEvent && !closeAnswer) {
            continue; // Escape on a box that offers no way out but its buttons
        }
        if (!answer) {
            answer = closeAnswer.value_or(request.DefaultAnswer());
        }
    }
    gtk.widgetDestroy(dialog);
    // Let GTK take the window down before the caller goes on (or the process ends).
    while (gtk.mainContextIteration(nullptr, 0)) {
    }
    return *answer;
}

} // namespace

std::optional<MessageBoxAnswer> ShowGtkMessageBox(const MessageBoxRequest& request) {
    if (!DisplayConfigured()) {
        return std::nullopt;
    }
    // GTK is not thread-safe: boxes asked for by several threads are shown one after another.
    static std::mutex gtkMutex;
    std::lock_guard<std::mutex> lock(gtkMutex);
    static const GtkApi* gtk = LoadGtk();
    if (gtk == nullptr) {
        return std::nullopt;
    }
    return RunDialog(*gtk, request);
}

} // namespace Platform
