#include "platform/dialogs/MessageBox.h"

#include "platform/dialogs/MessageBoxGtk.h"
#include "platform/files/AppendFile.h"
#include "platform/system/LastError.h"

#include <boost/locale/encoding_utf.hpp>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace Platform {

namespace {

// Held in a function so that a presenter installed during static initialisation is never
// overwritten by this file's own initialisation.
struct InstalledPresenter {
    std::mutex mutex;
    MessageBoxPresenter presenter;
};

InstalledPresenter& Installed() {
    static InstalledPresenter installed;
    return installed;
}

std::u16string UpToNul(std::u16string_view text) {
    return std::u16string(text.substr(0, text.find(u'\0')));
}

std::string Utf8(const std::u16string& text) {
    return boost::locale::conv::utf_to_utf<char>(text);
}

// Keeps one box on one line of the test log.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Appends the box to the test log in one write, so boxes of several processes never mix. The log is
// opened as the program's own logs are: never through a link, a FIFO or another account's file.
void AppendToLog(const char* logPath, const MessageBoxRequest& request) {
    std::string line = Escaped(Utf8(request.Caption())) + "\t" + MessageBoxIconName(request.Icon()) + "\t" +
                       Escaped(Utf8(request.text)) + "\n";
    // A test log that cannot be written loses the line; the box still answers, and the thread's last
    // error stays what it was.
    const uint32_t lastError = GetLastError();
    AppendToFile(logPath, line.data(), line.size());
    SetLastError(lastError);
}

const char* ButtonName(MessageBoxAnswer answer) {
    switch (answer) {
    case IDOK:
        return "OK";
    case IDCANCEL:
        return "Cancel";
    case IDABORT:
        return "Abort";
    case IDRETRY:
        return "Retry";
    case IDIGNORE:
        return "Ignore";
    case IDYES:
        return "Yes";
    case IDNO:
        return "No";
    case IDTRYAGAIN:
        return "Try Again";
    case IDCONTINUE:
        return "Continue";
    }
    return "?";
}

// Writes the box as one line and takes its unattended answer. A box with a choice says which
// answer it took and why, so that a log of an unattended run shows what the script was told.
MessageBoxAnswer AnswerOnStandardError(const MessageBoxRequest& request, const char* why) {
    MessageBoxAnswer answer = request.UnattendedAnswer();
    std::string line = Utf8(request.Caption()) + ": " + Utf8(request.text);
    for (char& c : line) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    if (request.Buttons().size() > 1) {
        line += std::string(" [answered ") + ButtonName(answer) + ": " + why +
                ", so the answer that does nothing was taken]";
    }
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    return answer;
}

MessageBoxPresenter CurrentPresenter() {
    std::lock_guard<std::mutex> lock(Installed().mutex);
    return Installed().presenter;
}

} // namespace

MessageBoxAnswer ShowMessageBox(std::u16string_view text, const std::optional<std::u16string>& caption,
                                uint32_t style) {
    MessageBoxRequest request;
    request.text = UpToNul(text);
    if (caption) {
        request.caption = UpToNul(*caption);
    }
    request.style = style;

    if (const char* logPath = std::getenv("LARKWHEEL_MSGBOX_LOG"); logPath != nullptr && *logPath != '\0') {
        AppendToLog(logPath, request);
        return request.DefaultAnswer();
    }
    if (MessageBoxPresenter current = CurrentPresenter()) {
        return current(request);
    }
    if (std::optional<MessageBoxAnswer> answer = ShowGtkMessageBox(request)) {
        return *answer;
    }
    return AnswerOnStandardError(request, "no display to ask on");
}

MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter newPresenter) {
    std::lock_guard<std::mutex> lock(Installed().mutex);
    MessageBoxPresenter previous = std::move(Installed().presenter);
    Installed().presenter = std::move(newPresenter);
    return previous;
}

void AnswerMessageBoxesOnStandardError() {
    SetMessageBoxPresenter([](const MessageBoxRequest& request) {
        return AnswerOnStandardError(request, "nobody to ask in an unattended run");
    });
}

} // namespace Platform
