#pragma once

#include <string>
#include <vector>

class wxMenu;

// The recent-file list of the File menu: at most four script paths, the latest first, kept in the
// framework's profile ("Software\Larkwheel\Larkwheel\Recent File List", File1 to File4). Its menu
// entries are the commands 57616 onwards, in list order.
class RecentFileList {
public:
    static constexpr size_t kMaxEntries = 4;

    // Reads the list from the profile; Save writes it back whole.
    void Load();
    void Save() const;

    // Puts the path first; the same path further down leaves its old place.
    void Add(const std::u16string& path);
    // Removes the entry at the 0-based index; false (nothing changes) when there is none there.
    bool Remove(size_t index);

    size_t Size() const { return entries_.size(); }
    const std::u16string& At(size_t index) const { return entries_.at(index); }
    const std::vector<std::u16string>& Entries() const { return entries_; }

    // Shows the entries in the menu in place of its "Recent File" entry (or of the entries shown
    // before); with no entries, a disabled "Recent File".
    void UpdateMenu(wxMenu* menu) const;

private:
    std::vector<std::u16string> entries_;
};
