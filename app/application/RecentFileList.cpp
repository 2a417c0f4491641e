/*
 * Keeps the recent-file paths in memory, reads and writes them as text values File1 to File4 under
 * one profile key, and rebuilds the File menu's recent entries from them. Callers change the list
 * with Add or Remove, then call UpdateMenu to show it and Save to keep it.
 */
#include "app/application/RecentFileList.h"

#include "app/resources/ResourceIds.h"
#include "helpers/TextConversion.h"
#include "platform/settings/UserSettings.h"
#include "wx_common/WxText.h"

#include <wx/menu.h>

#include <algorithm>

namespace {

constexpr std::string_view kKey = "Software\\Larkwheel\\Larkwheel\\Recent File List";

std::string EntryName(size_t index) {
    return "File" + std::to_string(index + 1);
}

bool IsRecentFileCommand(int id) {
    return id >= Ids::kRecentFileFirst && id <= Ids::kRecentFileLast;
}

} // namespace

void RecentFileList::Load() {
    entries_.clear();
    Platform::UserSettings store;
    for (size_t i = 0; i < kMaxEntries; ++i) {
        std::optional<Platform::SettingValue> value = store.Read(kKey, EntryName(i));
        // Missing, non-text or empty values are skipped, so the list closes up: File1 and File3
        // alone load as two entries.
        if (value && value->type == Platform::SettingValue::Type::Text && !value->text.empty()) {
            entries_.push_back(Utf8ToWide(value->text));
        }
    }
}

void RecentFileList::Save() const {
    Platform::UserSettings store;
    for (size_t i = 0; i < kMaxEntries; ++i) {
        if (i < entries_.size()) {
            store.Write(kKey, EntryName(i), Platform::SettingValue::Text(WideToUtf8(entries_[i])));
        } else {
            // Removing the names past the list's end keeps a shorter list from reading back old
            // entries.
            store.Remove(kKey, EntryName(i));
        }
    }
}

void RecentFileList::Add(const std::u16string& path) {
    entries_.erase(std::remove(entries_.begin(), entries_.end(), path), entries_.end());
    entries_.insert(entries_.begin(), path);
    if (entries_.size() > kMaxEntries) {
        entries_.resize(kMaxEntries);
    }
}

bool RecentFileList::Remove(size_t index) {
    if (index >= entries_.size()) {
        return false;
    }
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

void RecentFileList::UpdateMenu(wxMenu* menu) const {
    if (menu == nullptr) {
        return;
    }
    // The entries go where the first recent-file command stands, or at the menu's end when there
    // is none.
    size_t position = menu->GetMenuItemCount();
    const wxMenuItemList& items = menu->GetMenuItems();
    size_t index = 0;
    for (auto node = items.GetFirst(); node; node = node->GetNext(), ++index) {
        if (IsRecentFileCommand(node->GetData()->GetId())) {
            position = index;
            break;
        }
    }
    for (int id = Ids::kRecentFileFirst; id <= Ids::kRecentFileLast; ++id) {
        if (menu->FindChildItem(id)) {
            menu->Destroy(id);
        }
    }
    if (entries_.empty()) {
        // The placeholder takes the first recent-file id, so the next update finds its place and
        // removes it.
        menu->Insert(position, Ids::kRecentFileFirst, "Recent File")->Enable(false);
        return;
    }
    for (size_t i = 0; i < entries_.size(); ++i) {
        wxString path = ToWx(entries_[i]);
        path.Replace("&", "&&"); // a path's own "&" is no mnemonic
        // Example: the path "/a/b&c" in second place reads "&2 /a/b&&c", with the unchanged path
        // as help text.
        wxString label = wxString::Format("&%zu ", i + 1) + path;
        menu->Insert(position + i, Ids::kRecentFileFirst + static_cast<int>(i), label, ToWx(entries_[i]));
    }
}
