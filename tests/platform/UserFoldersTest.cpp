/*
 * Checks DocumentsFolder against a temporary HOME and XDG_CONFIG_HOME. An existing
 * XDG_DOCUMENTS_DIR from user-dirs.dirs, given as "$HOME/..." or as an absolute path, comes first.
 * After it come ~/Documents and then HOME itself, and the result is empty without HOME.
 */
#include "platform/files/UserFolders.h"

#include "app/fixtures/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

class UserFolders : public testing::Test {
protected:
    // HOME points at the temporary folder and XDG_CONFIG_HOME at its "config" subfolder, which is
    // where user-dirs.dirs is written.
    void SetUp() override {
        environment.Set("HOME", home.Path().string());
        environment.Set("XDG_CONFIG_HOME", home / "config");
    }
    TempFolder home;
    ScopedEnvironment environment;
};

TEST_F(UserFolders, TheDesktopsNamedDocumentsFolderComesFirst) {
    fs::create_directories(home / "Dokumente");
    fs::create_directories(home / "Documents");
    home.Write("config/user-dirs.dirs", "# written by xdg-user-dirs-update\n"
                                        "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                        "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    // The named folder "Dokumente" wins even though "Documents" exists too.
    EXPECT_EQ(Platform::DocumentsFolder(), home / "Dokumente");

    fs::create_directories(home / "abs");
    // An absolute path with no $HOME in it is taken as it stands.
    home.Write("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + (home / "abs") + "\"\n");
    EXPECT_EQ(Platform::DocumentsFolder(), home / "abs");
}

TEST_F(UserFolders, WithoutANamedFolderDocumentsThenHome) {
    home.Write("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Missing\"\n");
    // The named folder is missing and no Documents folder exists yet, so the result falls back to
    // HOME.
    EXPECT_EQ(Platform::DocumentsFolder(), home.Path().string()); // neither exists
    fs::create_directories(home / "Documents");
    EXPECT_EQ(Platform::DocumentsFolder(), home / "Documents");
    // Without XDG_CONFIG_HOME the file is looked for under ~/.config. It is not there, and the
    // Documents fallback still holds.
    environment.Unset("XDG_CONFIG_HOME"); // ~/.config, which has no user-dirs.dirs
    EXPECT_EQ(Platform::DocumentsFolder(), home / "Documents");
    environment.Unset("HOME");
    // With HOME unset too, there is nothing to fall back on and the result is empty.
    EXPECT_EQ(Platform::DocumentsFolder(), "");
}

} // namespace
