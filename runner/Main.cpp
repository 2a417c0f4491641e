// Vantrell, the stand-alone runner: runs the script stored in its own program file.
#include "library/InstallFamilies.h"
#include "platform/dialogs/MessageBox.h"
#include "runner/EmbeddedScript.h"
#include "runner/ScriptRun.h"

// The command line is ignored: a made program always runs its one script the same way.
// The exit code is 0 in every case but a missing script, -1 (seen as 255 by the parent).
int main() {
    std::u16string script = Vantrell::LoadEmbeddedScript();
    if (script.empty()) {
        Platform::ShowMessageBox(u"Failed to load the Larkwheel script!", std::nullopt,
                                 Platform::MB_ICONERROR);
        return -1;
    }
    Larkwheel::Library::InstallAllFamilies();
    std::u16string errorText = Vantrell::RunScript(script);
    if (!errorText.empty()) {
        Platform::ShowMessageBox(errorText, u"Larkwheel", Platform::MB_ICONERROR);
    }
    return 0;
}
