/*
 * Implements the Options sheet and its General page. The page's three number fields are tied to
 * ViewSettings entries through the kNumbers table, which loading and saving walk in the same
 * order. The two path fields are filled from the service's Settings.xml and are never saved. The
 * numbers are read and written through Sheet().MainDatabase(), which throws while no database is
 * connected. A successful save ends with the sheet's settingsSaved_ callback.
 */
#include "app/dialogs/OptionsSheet.h"

#include "app/settings/ProgramFolders.h"
#include "data/SchedulerException.h"
#include "data/WideNumbers.h"
#include "data/db/Setting.h"
#include "helpers/CodedException.h"
#include "helpers/TextConversion.h"
#include "helpers/XmlDocument.h"
#include "scheduler_ui/context/UiDataContext.h"
#include "scheduler_ui/context/ViewSettings.h"
#include "wx_common/MessageBoxes.h"
#include "wx_common/PageLayout.h"
#include "wx_common/WxText.h"

#include <wx/docview.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <charconv>

namespace {

// One row per number field: the field's control ID, the setting it edits (its name and allowed
// range), and the message shown when the value falls outside that range. The member is a reference
// bound to a ViewSettings constant.
struct NumberSetting {
    int control;
    const ViewSettings::Number& number;
    const char16_t* outOfRange;
};

// In the order they are checked and saved.
const NumberSetting kNumbers[] = {
    {COptionsPage1::kPastDaysId, ViewSettings::kPastDays, u"Number of past days must be between 0 and 3650."},
    {COptionsPage1::kFutureDaysId, ViewSettings::kFutureDays,
     u"Number of future days must be between 0 and 3650."},
    {COptionsPage1::kEventsId, ViewSettings::kEventsToForecast,
     u"Number of events to forecast must be between 1 and 50."},
};

// A field as wide as the text it is made for needs, whatever the theme's padding.
void SizeFor(wxTextCtrl* field, const wxString& widestText) {
    // Turns the extent of the widest expected text into a control size that includes the borders
    // and padding, so a digits field fits six digits and a path field forty characters.
    field->SetInitialSize(field->GetSizeFromTextSize(field->GetTextExtent(widestText)));
}

wxTextCtrl* DigitsField(wxWindow* parent, int id) {
    auto* field = new wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                 wxTextValidator(wxFILTER_DIGITS));
    SizeFor(field, "000000");
    return field;
}

wxTextCtrl* PathField(wxWindow* parent, int id) {
    auto* field = new wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    SizeFor(field, wxString('x', 40));
    return field;
}

// The field's number: empty counts as 0; a text that is not a whole decimal number (a pasted
// "12abc") answers nullopt, as does one too large for 32 bits.
std::optional<int32_t> ReadNumberField(const wxTextCtrl& field) {
    // Surrounding blanks are stripped first, so " 30 " reads as 30.
    std::string text = field.GetValue().Strip(wxString::both).utf8_string();
    int32_t value = 0;
    if (text.empty()) {
        return value;
    }
    // from_chars must consume the whole text. In "12abc" it stops at 'a', so the text is rejected,
    // and "99999999999" reports out of range.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

COptionsPage1::COptionsPage1() : CBasePropertyPage("General", "Options", "General") {}

// Looks the field up by ID among the page window's descendants. Answers nullptr before the page
// window exists or when that ID is not a text control.
wxTextCtrl* COptionsPage1::Field(int id) const {
    return GetWindow() ? wxDynamicCast(GetWindow()->FindWindow(id), wxTextCtrl) : nullptr;
}

void COptionsPage1::CreateControls(wxPanel* window) {
    auto* view = new wxStaticBoxSizer(wxVERTICAL, window, "Scheduled Jobs View");
    view->Add(
        LabelledRows(view->GetStaticBox(),
                     {{"Number of past days to show:", DigitsField(view->GetStaticBox(), kPastDaysId)},
                      {"Number of future days to show:", DigitsField(view->GetStaticBox(), kFutureDaysId)},
                      {"Number of events to forecast:", DigitsField(view->GetStaticBox(), kEventsId)}}),
        0, wxALL, 6);
    auto* paths = new wxStaticBoxSizer(wxVERTICAL, window, "Database paths");
    paths->Add(LabelledRows(paths->GetStaticBox(),
                            {{"Larkwheel Database:", PathField(paths->GetStaticBox(), kMainDatabaseId)},
                             {"Log Database:", PathField(paths->GetStaticBox(), kLogDatabaseId)}}),
               0, wxEXPAND | wxALL, 6);
    auto* content = new wxBoxSizer(wxVERTICAL);
    content->Add(view, 0, wxEXPAND | wxBOTTOM, 10);
    content->Add(paths, 0, wxEXPAND);
    SetPageContent(window, content);
    // Typing in a number field marks the page changed; the read-only path fields get no handler.
    for (const NumberSetting& number : kNumbers) {
        Field(number.control)->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnControlChanged(); });
    }
}

// A load failure is shown as a message, and the page still opens with whatever fields were filled
// before it.
bool COptionsPage1::OnInitDialog() {
    try {
        LoadNumbers();
        LoadDatabasePaths();
    } catch (const Larkwheel::Helper::CodedException& failure) { // any of the program's own families
        ShowWindowMessage(failure.message, Platform::MB_ICONERROR);
    }
    SetModified(false); // filling the fields is no change of the user's
    return true;
}

void COptionsPage1::LoadNumbers() {
    DataManager::Database& database = Sheet().MainDatabase();
    // All three values are read before any field is set, so a read that throws leaves every field
    // untouched.
    std::u16string values[std::size(kNumbers)];
    for (size_t i = 0; i < std::size(kNumbers); ++i) {
        // What the service and the views use: a stored text they do not take shows as the default.
        values[i] = DataManager::Int64ToText(ViewSettings::Read(database, kNumbers[i].number).value);
    }
    for (size_t i = 0; i < std::size(kNumbers); ++i) {
        // ChangeValue raises no text event, unlike SetValue, so loading does not reach
        // OnControlChanged.
        Field(kNumbers[i].control)->ChangeValue(ToWx(values[i]));
    }
}

void COptionsPage1::LoadDatabasePaths() {
    std::u16string file = SchedulerDataFolder() + u"Settings.xml";
    Xml::XmlDocument settings(Larkwheel::Helper::WideToUtf8(file), false);
    auto* root = settings.GetRoot();
    const std::pair<int, const char16_t*> paths[] = {
        {kMainDatabaseId, u"/configuration/Database/SqliteMainDatabasePath"},
        {kLogDatabaseId, u"/configuration/Database/SqliteLogDatabasePath"},
    };
    for (const auto& [control, path] : paths) {
        // A document without a root, or without that element, leaves the field empty instead of
        // failing.
        if (auto* node = root ? root->SelectSingleNode(path) : nullptr) {
            Field(control)->ChangeValue(ToWx(node->GetInnerText()));
        }
    }
}

bool COptionsPage1::ApplyPage() {
    // Checks all three before saving any. With past days 10, future days 5000 and events 3, the
    // future-days field is focused, its message is shown, and no row is written.
    int32_t values[std::size(kNumbers)];
    for (size_t i = 0; i < std::size(kNumbers); ++i) {
        const NumberSetting& setting = kNumbers[i];
        std::optional<int32_t> value = ReadNumberField(*Field(setting.control));
        // Unparseable text counts as out of range. An empty field reads as 0, which fails any
        // setting whose minimum is above 0.
        if (!value || *value < setting.number.minimum || *value > setting.number.maximum) {
            Field(setting.control)->SetFocus();
            ShowWindowMessage(setting.outOfRange, Platform::MB_ICONERROR);
            return false;
        }
        values[i] = *value;
    }
    DataManager::Database& database = Sheet().MainDatabase();
    for (size_t i = 0; i < std::size(kNumbers); ++i) {
        // Each row is fetched by the setting's name, its SettingValue is replaced with the decimal
        // text, and it is saved.
        Scheduler::Db::Setting setting =
            Scheduler::Db::Setting::GetSettingByName(kNumbers[i].number.name, database);
        setting.SetField(u"SettingValue", DataManager::Int64ToText(values[i]));
        setting.Save(database);
    }
    // Reached only once all three rows are saved.
    Sheet().SettingsSaved();
    return true;
}

// COptionsSheet adds this page to itself in its constructor, which is what this downcast relies
// on.
COptionsSheet& COptionsPage1::Sheet() const {
    return static_cast<COptionsSheet&>(*GetSheet());
}

COptionsSheet::COptionsSheet(wxWindow* parent, const UiDataContext& data, std::function<void()> settingsSaved)
    : CBasePropertySheet("Options", parent, Look::List), data_(data),
      settingsSaved_(std::move(settingsSaved)) {
    SetHeaderHeight(60);
    // The page is a member of the sheet, so it lives exactly as long as the sheet.
    AddPage(&general_);
}

DataManager::Database& COptionsSheet::MainDatabase() const {
    DataManager::Database* database = data_.GetMainDb();
    if (database == nullptr) {
        throw Scheduler::Exception(u"The scheduler's database is not connected.");
    }
    return *database;
}

void COptionsSheet::SettingsSaved() const {
    if (settingsSaved_) {
        settingsSaved_();
    }
}
