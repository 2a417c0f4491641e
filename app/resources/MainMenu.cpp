/*
 * Builds the main window's menu bar and its keyboard table, and hands the menu pictures cut from
 * one image strip to MenuImages. Menu texts carry their key after a tab: Add puts only the label
 * on the item and records the key text by command, while the keys themselves act through the table
 * CreateMainAccelerators makes. ShowMenuKeyTexts then draws those recorded texts beside the items
 * on GTK and does nothing elsewhere, so it must run after CreateMainMenuBar has filled the record.
 */
#include "app/resources/MainMenu.h"

#include "app/resources/Images.h"
#include "app/resources/ResourceIds.h"
#include "scheduler_ui/commands/MenuLabels.h"
#include "wx_common/MenuImages.h"

#include <wx/menu.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include <map>
#include <vector>

namespace {

using namespace Ids;

// The key texts of the menu items, by command.
std::map<int, wxString>& KeyTexts() {
    // Filled by Add while the menus are built and read by ShowMenuKeyTexts; it keeps one entry per
    // command, a later Add of the same id replacing the earlier text.
    static std::map<int, wxString> texts;
    return texts;
}

// Appends an item whose label is the text before the tab; the key text after it is only shown.
void Add(wxMenu* menu, int id, const wxString& text, const wxString& prompt,
         wxItemKind kind = wxITEM_NORMAL) {
    // For a text without a tab BeforeFirst returns the whole text, and no key text is recorded.
    MenuImages::Append(menu, id, text.BeforeFirst('\t'), prompt, kind);
    if (text.Find('\t') != wxNOT_FOUND) {
        KeyTexts()[id] = text.AfterFirst('\t');
    }
}

wxMenu* FileMenu() {
    auto* newMenu = new wxMenu;
    Add(newMenu, kNewLarkwheelFile, "Larkwheel File\tCtrl+M", "Create a new Larkwheel script");
    Add(newMenu, kNewJob, "&Job...\tCtrl+J", "Create a new job");
    Add(newMenu, kNewJobGroup, "&Group...\tCtrl+G", "Create a new job group");

    auto* menu = new wxMenu;
    // The menu takes ownership of the submenu.
    menu->AppendSubMenu(newMenu, "&New");
    Add(menu, kOpen, "Open", "Open a Larkwheel script file");
    Add(menu, kBrowseSamples, "Browse Larkwheel Samples", "Browse the sample scripts");
    menu->AppendSeparator();
    Add(menu, kSave, "Save", "Save the active script");
    Add(menu, kSaveAs, "Save As...", "Save the active script under a new name or as a new job");
    menu->AppendSeparator();
    Add(menu, kRefresh, "&Refresh\tF5", "Reload the scheduler's views");
    menu->AppendSeparator();
    Add(menu, kPrint, "&Print...\tCtrl+P", "Print the active script");
    Add(menu, kPrintPreview, "Print Pre&view", "Show the pages of the active script");
    Add(menu, kPrintSetup, "P&rint Setup...", "Change the printer and printing options");
    menu->AppendSeparator();
    // This item marks the menu that FindRecentFileMenu returns.
    Add(menu, kRecentFileFirst, "Recent File", "Open this script");
    menu->AppendSeparator();
    Add(menu, kExit, "E&xit", "Quit Larkwheel");
    return menu;
}

wxMenu* EditMenu() {
    auto* menu = new wxMenu;
    Add(menu, kUndo, "&Undo\tCtrl+Z", "Undo the last change");
    Add(menu, kRedoMenu, "&Redo\tCtrl+Y", "Redo the change undone last");
    menu->AppendSeparator();
    Add(menu, kCut, "Cu&t\tCtrl+X", "Cut the selection to the clipboard");
    Add(menu, kCopy, "&Copy\tCtrl+C", "Copy the selection to the clipboard");
    Add(menu, kPaste, "&Paste\tCtrl+V", "Insert the clipboard's text");
    Add(menu, kDelete, MenuLabels::kDelete, "Delete the selected job or group");
    menu->AppendSeparator();
    Add(menu, kProperties, MenuLabels::kProperties, "Edit the selected job or group");
    menu->AppendSeparator();
    Add(menu, kSelectAllMenu, "Select &All\tCtrl+A", "Select everything");
    return menu;
}

wxMenu* ViewMenu() {
    auto* menu = new wxMenu;
    Add(menu, kViewScheduledJobs, "Scheduled Jobs", "Show or close the Scheduled Jobs view", wxITEM_CHECK);
    Add(menu, kViewJobs, "Jobs", "Show or close the Jobs view", wxITEM_CHECK);
    Add(menu, kViewJobGroups, "Job Groups", "Show or hide the Job Groups pane", wxITEM_CHECK);
    Add(menu, kViewLogs, "Logs", "Show or hide the Logs pane", wxITEM_CHECK);
    menu->AppendSeparator();
    Add(menu, kViewStatusBar, "&Status Bar", "Show or hide the status bar", wxITEM_CHECK);
    return menu;
}

wxMenu* ToolsMenu() {
    auto* menu = new wxMenu;
    Add(menu, kRunJob, "Run Job\tF5", "Run the active script");
    Add(menu, kCheckJobSyntax, "Check Job Syntax", "Check the active script without running it");
    Add(menu, kMakeExe, "Make an &EXE...", "Make a program that runs the active script");
    menu->AppendSeparator();
    Add(menu, kOptions, "&Options...", "Change the options of the scheduler's views");
    return menu;
}

wxMenu* WindowMenu() {
    auto* menu = new wxMenu;
    Add(menu, kNewWindow, "&New Window", "Open another window on the active script");
    Add(menu, kWindows, "&Windows...", "Activate or close the open windows");
    return menu;
}

wxMenu* HelpMenu() {
    auto* menu = new wxMenu;
    // The doubled ampersand shows one ampersand instead of marking a mnemonic.
    Add(menu, kHelpContents, "Contents && Index", "Open Larkwheel's help");
    // Larkwheel has no web site yet: the commands for its help on the web, its site and its contact
    // page are left out of the menu until it has one.
    menu->AppendSeparator();
    Add(menu, kAbout, "&About Larkwheel...", "Show the program's version");
    return menu;
}

#ifdef __WXGTK__
guint GdkKeyOf(int keyCode) {
    // The F keys are consecutive in both sets: WXK_F5 maps to GDK_KEY_F1 plus 4, which is
    // GDK_KEY_F5.
    if (keyCode >= WXK_F1 && keyCode <= WXK_F24) {
        return GDK_KEY_F1 + (keyCode - WXK_F1);
    }
    switch (keyCode) {
    case WXK_DELETE:
        return GDK_KEY_Delete;
    case WXK_RETURN:
        return GDK_KEY_Return;
    case WXK_BACK:
        return GDK_KEY_BackSpace;
    case WXK_INSERT:
        return GDK_KEY_Insert;
    default:
        // Other keys are taken as characters, letters in lower case, so Ctrl+M and Ctrl+m give the
        // same keyval.
        return gdk_unicode_to_keyval(wxTolower(keyCode));
    }
}

// Translates the wx accelerator flags one by one; Alt becomes GDK_MOD1_MASK, and only these three
// flags are carried over.
GdkModifierType GdkModifiersOf(int flags) {
    int modifiers = 0;
    if (flags & wxACCEL_CTRL) {
        modifiers |= GDK_CONTROL_MASK;
    }
    if (flags & wxACCEL_SHIFT) {
        modifiers |= GDK_SHIFT_MASK;
    }
    if (flags & wxACCEL_ALT) {
        modifiers |= GDK_MOD1_MASK;
    }
    return static_cast<GdkModifierType>(modifiers);
}

// Parses the recorded key text and sets it on the item's GTK accel label, which only draws the key
// beside the label and binds nothing; an item with no widget, a text that does not parse, or a
// child that is not an accel label is left as it is.
void ShowKeyText(wxMenuItem* item, const wxString& keyText) {
    wxAcceleratorEntry key;
    GtkWidget* widget = item->GetMenuItem();
    // The leading tab makes the whole text the key part of a label, the part FromString reads.
    if (widget == nullptr || !key.FromString("\t" + keyText)) {
        return;
    }
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(widget));
    if (label != nullptr && GTK_IS_ACCEL_LABEL(label)) {
        gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label), GdkKeyOf(key.GetKeyCode()),
                                  GdkModifiersOf(key.GetFlags()));
    }
}
#else
// Elsewhere the recorded key texts are not drawn.
void ShowKeyText(wxMenuItem*, const wxString&) {}
#endif

} // namespace

void InstallMenuImages() {
    // The commands of the menu-image strip's pictures, in the strip's order.
    const int commands[] = {kNewLarkwheelFile,
                            kNewJob,
                            kNewJobGroup,
                            kOpen,
                            kSave,
                            kProperties,
                            kScheduledJobProperties,
                            kDelete,
                            kEditJobSyntax,
                            kCheckJobSyntax,
                            kRunJob,
                            kCancelOccurrence,
                            kRefresh};
    std::vector<wxBitmap> strip = LoadImageStrip(kMenuImages, 16);
    std::map<int, wxBitmap> images;
    // Pairs the commands with the strip's 16-pixel frames by position, stopping at the shorter
    // list: a strip 160 pixels wide gives ten frames, so the last three commands get no picture.
    for (size_t i = 0; i < std::size(commands) && i < strip.size(); ++i) {
        images[commands[i]] = strip[i];
    }
    MenuImages::Install(std::move(images));
    // GTK 3 leaves a menu item's image out unless its menu-images setting is on; the pictures tell
    // the commands apart in the menus, as on the toolbar.
    if (GtkSettings* settings = gtk_settings_get_default()) {
        g_object_set(settings, "gtk-menu-images", TRUE, nullptr);
    }
}

wxMenuBar* CreateMainMenuBar() {
    // The bar takes ownership of each menu appended to it; the caller owns the bar until it is
    // given to a frame.
    auto* bar = new wxMenuBar;
    bar->Append(FileMenu(), "&File");
    bar->Append(EditMenu(), "&Edit");
    bar->Append(ViewMenu(), "&View");
    bar->Append(ToolsMenu(), "&Tools");
    bar->Append(WindowMenu(), "&Window");
    bar->Append(HelpMenu(), "&Help");
    return bar;
}

// Ctrl+M and Ctrl+N both start a new script; the entries bind keys to commands whether or not a
// menu shows them, as with kHelp, kNextPane and kPreviousPane, which no menu item here has.
wxAcceleratorTable CreateMainAccelerators() {
    const wxAcceleratorEntry entries[] = {
        {wxACCEL_CTRL, 'J', kNewJob},
        {wxACCEL_CTRL, 'G', kNewJobGroup},
        {wxACCEL_CTRL, 'S', kSave},
        {wxACCEL_CTRL, 'P', kPrint},
        {wxACCEL_CTRL, 'Z', kUndo},
        {wxACCEL_ALT, WXK_BACK, kUndo},
        {wxACCEL_CTRL, 'X', kCut},
        {wxACCEL_SHIFT, WXK_DELETE, kCut},
        {wxACCEL_CTRL, 'C', kCopy},
        {wxACCEL_CTRL, WXK_INSERT, kCopy},
        {wxACCEL_CTRL, 'V', kPaste},
        {wxACCEL_SHIFT, WXK_INSERT, kPaste},
        {wxACCEL_CTRL, 'Y', kRedo},
        {wxACCEL_CTRL, 'A', kSelectAllMenu},
        {wxACCEL_NORMAL, WXK_F5, kRunJob},
        {wxACCEL_NORMAL, WXK_F1, kHelp},
        {wxACCEL_NORMAL, WXK_F6, kNextPane},
        {wxACCEL_SHIFT, WXK_F6, kPreviousPane},
        // The key the menu shows for a new script, and the desktop's keys for new, open and quit.
        {wxACCEL_CTRL, 'M', kNewLarkwheelFile},
        {wxACCEL_CTRL, 'N', kNewLarkwheelFile},
        {wxACCEL_CTRL, 'O', kOpen},
        {wxACCEL_CTRL, 'Q', kExit},
    };
    // The table keeps its own copy of the entries, so the local array may end with the function.
    return wxAcceleratorTable(static_cast<int>(std::size(entries)), entries);
}

void ShowMenuKeyTexts(wxMenuBar* menuBar) {
    // FindItem searches the submenus too; a recorded command with no item in this bar is skipped.
    for (const auto& [id, keyText] : KeyTexts()) {
        if (wxMenuItem* item = menuBar->FindItem(id)) {
            ShowKeyText(item, keyText);
        }
    }
}

wxMenu* FindRecentFileMenu(wxMenuBar* menuBar) {
    wxMenu* menu = nullptr;
    // FindItem sets menu to the menu that holds the item, and leaves it null when the bar has no
    // Recent File item.
    menuBar->FindItem(Ids::kRecentFileFirst, &menu);
    return menu;
}
