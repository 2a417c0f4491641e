/*
 * Keeps a registry-like tree of keys and named values in one text file. Parse turns the file into
 * an in-memory Store, and Format turns a Store back into text. Reads take a shared lock on a file
 * beside the store and parse it afresh. Each change goes through Modify: it takes the exclusive
 * lock, loads the Store and lets a callback edit it. Only when the callback answers true does
 * Modify format and save the whole file. Keys match by normalised path and values by name, both
 * without regard to ASCII case, and a Store lives only for one call.
 */
#include "platform/settings/UserSettings.h"

#include "platform/files/Files.h"
#include "platform/files/OwnerOnlyFile.h"
#include "platform/files/ReplacementFile.h"
#include "platform/system/LastError.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <sys/file.h>
#include <unistd.h>

namespace Platform {

namespace {

// Every section header must begin with this root, matched without regard to case; Format writes it
// back in front of each key's path.
constexpr std::string_view kRootName = "HKEY_CURRENT_USER\\";
// Marks a number value; its hex digits follow directly, with no space.
constexpr std::string_view kNumberPrefix = "dword:";

struct NamedValue {
    std::string name;
    SettingValue value;
};

// A key keeps its values in file order; duplicate names read from a file are all kept, Read and
// Write act on the first and Remove drops every one.
struct Key {
    std::string path;
    std::vector<NamedValue> values;
};

using Store = std::vector<Key>;

// Only A to Z are folded, so bytes of other letters, UTF-8 ones included, must match exactly;
// "Software" equals "SOFTWARE", but strings of different length never match.
bool SameName(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// Key paths as the registry takes them: no leading, trailing or doubled separators.
std::string NormalisedKey(std::string_view key) {
    std::string out;
    for (char c : key) {
        // A separator is skipped at the start or right after another one, so `\Software\\App\`
        // becomes `Software\App` once the trailing one is popped below.
        if (c == '\\' && (out.empty() || out.back() == '\\')) {
            continue;
        }
        out += c;
    }
    if (!out.empty() && out.back() == '\\') {
        out.pop_back();
    }
    return out;
}

// Linear search where the first match wins; the pointer stays valid only until the Store next
// grows.
Key* FindKey(Store& store, std::string_view path) {
    for (Key& key : store) {
        if (SameName(key.path, path)) {
            return &key;
        }
    }
    return nullptr;
}

// Texts are quoted; a backslash, a quote and the line-breaking control characters are escaped, so
// that one value is always one line.
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out + "\"";
}

// Reads a quoted text starting at `pos`; moves `pos` past the closing quote.
std::optional<std::string> Unquoted(std::string_view line, size_t& pos) {
    if (pos >= line.size() || line[pos] != '"') {
        return std::nullopt;
    }
    std::string out;
    for (++pos; pos < line.size(); ++pos) {
        char c = line[pos];
        if (c == '"') {
            ++pos;
            return out;
        }
        // A backslash takes the next character: n and r become line breaks, and anything else (a
        // quote, a backslash) stands for itself, so Quoted's output reads back unchanged: `"a\"b"`
        // gives a"b.
        if (c == '\\' && pos + 1 < line.size()) {
            char escaped = line[++pos];
            out += escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : escaped;
        } else {
            out += c;
        }
    }
    // The line ended before a closing quote, so the whole value line is rejected.
    return std::nullopt;
}

std::optional<NamedValue> ParseValueLine(std::string_view line) {
    size_t pos = 0;
    std::optional<std::string> name = Unquoted(line, pos);
    // The name must be followed directly by '='; spaces around it reject the line.
    if (!name || pos >= line.size() || line[pos] != '=') {
        return std::nullopt;
    }
    ++pos;
    if (line.substr(pos, kNumberPrefix.size()) == kNumberPrefix) {
        std::string_view digits = line.substr(pos + kNumberPrefix.size());
        uint32_t number = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number, 16);
        // Empty digits, a value that does not fit 32 bits or any trailing character rejects the
        // line: `dword:1a` gives 26, while `dword:1a ` with a trailing space is dropped.
        if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
            return std::nullopt;
        }
        return NamedValue{*name, SettingValue::Number(number)};
    }
    std::optional<std::string> text = Unquoted(line, pos);
    // The text must end the line; anything after its closing quote rejects it.
    if (!text || pos != line.size()) {
        return std::nullopt;
    }
    return NamedValue{*name, SettingValue::Text(*text)};
}

Store Parse(const std::string& content) {
    Store store;
    // Points into `store`; a push_back can move the keys, but that happens only on a header line,
    // which reassigns `current` right after.
    Key* current = nullptr;
    std::istringstream lines(content);
    std::string line;
    while (std::getline(lines, line)) {
        // getline leaves the '\r' of a CRLF line, which would otherwise spoil the ']' and
        // end-of-line checks.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            std::string_view path = std::string_view(line).substr(1, line.size() - 2);
            // `[hkey_current_user\Software]` is accepted, since the root is compared without
            // regard to case.
            if (path.size() < kRootName.size() || !SameName(path.substr(0, kRootName.size()), kRootName)) {
                current = nullptr; // a key of another root is not ours
                continue;
            }
            std::string normalised = NormalisedKey(path.substr(kRootName.size()));
            // A repeated header, even one spelled with other case or separators, adds to the key
            // already read rather than making a second one.
            current = FindKey(store, normalised);
            if (current == nullptr) {
                store.push_back(Key{normalised, {}});
                current = &store.back();
            }
        } else if (current != nullptr) {
            // Lines that do not parse are dropped, and so are ";" comments, blank lines and lines
            // before any header; the next Save does not write them back.
            if (std::optional<NamedValue> value = ParseValueLine(line)) {
                current->values.push_back(std::move(*value));
            }
        }
    }
    return store;
}

std::string Format(const Store& store) {
    // Written on every save; Parse drops it again on reading, as it does any line outside a key.
    std::string out = "; Larkwheel per-user settings\n";
    for (const Key& key : store) {
        out += "\n[" + std::string(kRootName) + key.path + "]\n";
        for (const NamedValue& entry : key.values) {
            out += Quoted(entry.name) + "=";
            if (entry.value.type == SettingValue::Type::Number) {
                // Nine bytes hold up to eight hex digits of a 32-bit value. to_chars writes
                // lowercase and the zero padding fills eight places, so 26 comes out as
                // dword:0000001a.
                char digits[9] = {};
                auto end = std::to_chars(digits, digits + 8, entry.value.number, 16).ptr;
                out += std::string(kNumberPrefix) + std::string(8 - (end - digits), '0') +
                       std::string(digits, end);
            } else {
                out += Quoted(entry.value.text);
            }
            out += "\n";
        }
    }
    return out;
}

// An advisory lock over the store, held on a file beside it for the length of one operation. A link
// in its place is never followed (nothing is made or opened where it leads), nor is a FIFO waited on.
class StoreLock {
public:
    // The lock file is created readable and writable by the owner alone and is not inherited
    // across exec.
    StoreLock(const std::string& storePath, bool exclusive) {
        descriptor_ = ::open((storePath + ".lock").c_str(),
                             O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (descriptor_ < 0) {
            SetLastErrorFromErrno();
            return;
        }
        // Without LOCK_NB, flock waits until no other process holds a conflicting lock. A signal
        // retries the wait, and any other failure drops the descriptor so that Held answers false.
        while (::flock(descriptor_, exclusive ? LOCK_EX : LOCK_SH) != 0) {
            if (errno != EINTR) {
                SetLastErrorFromErrno();
                ::close(descriptor_);
                descriptor_ = -1;
                return;
            }
        }
    }
    ~StoreLock() {
        if (descriptor_ >= 0) {
            ::close(descriptor_); // closing releases the lock
        }
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    bool Held() const { return descriptor_ >= 0; }

private:
    int descriptor_ = -1;
};

std::optional<Store> Load(const std::string& path) {
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        // A missing store is an empty one, not an error, so the first Write creates the file.
        if (errno == ENOENT) {
            return Store{};
        }
        SetLastErrorFromErrno();
        return std::nullopt;
    }
    FileHandle file(descriptor);
    std::string content;
    if (!ReadToEnd(file, content)) {
        return std::nullopt;
    }
    return Parse(content);
}

bool Save(const std::string& path, const Store& store) {
    // The text is formatted in full before the replacement file is made, and the old file stays in
    // place unless Commit succeeds.
    std::string content = Format(store);
    ReplacementFile file;
    if (!file.Create(path)) {
        return false;
    }
    size_t done = 0;
    if (!WriteFile(file.Handle(), content.data(), content.size(), done)) {
        return false;
    }
    return file.Commit(true);
}

bool PrepareFolder(const std::string& path) {
    // "/home/u/.config/app/settings.reg" gives its folder, while a bare "settings.reg" has an
    // empty parent and nothing to create.
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return folder.empty() || CreateOwnerOnlyFolder(folder.string());
}

// Runs `change` over the loaded store under the exclusive lock and saves the result when it
// answers true.
template <typename Change>
bool Modify(const std::string& path, Change change) {
    if (path.empty()) {
        SetLastError(kErrorPathNotFound);
        return false;
    }
    // The folder must exist before the lock is taken, since the lock file is created beside the
    // store.
    if (!PrepareFolder(path)) {
        return false;
    }
    StoreLock lock(path, true);
    if (!lock.Held()) {
        return false;
    }
    // Loading only after the exclusive lock is held means the change applies to the latest
    // contents, so values written by another process meanwhile are kept.
    std::optional<Store> store = Load(path);
    if (!store) {
        return false;
    }
    // Nothing changed: no write, true is returned and the last error is left as it was.
    if (!change(*store)) {
        return true;
    }
    if (!Save(path, *store)) {
        return false;
    }
    SetLastError(kErrorSuccess);
    return true;
}

std::optional<Store> LoadShared(const std::string& path) {
    // An empty path answers nullopt without touching the last error.
    if (path.empty()) {
        return std::nullopt;
    }
    StoreLock lock(path, false);
    // The lock is destroyed only after Load has built the return value, so the read happens under
    // the shared lock.
    return Load(path);
}

// The reference stays valid only until the Store grows again; a new key stores the normalised
// path.
Key& KeyFor(Store& store, std::string_view key) {
    std::string normalised = NormalisedKey(key);
    if (Key* found = FindKey(store, normalised)) {
        return *found;
    }
    store.push_back(Key{normalised, {}});
    return store.back();
}

} // namespace

std::string DefaultUserSettingsPath() {
    namespace fs = std::filesystem;
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    fs::path base;
    // A relative XDG_CONFIG_HOME is ignored as if unset.
    if (configHome != nullptr && fs::path(configHome).is_absolute()) {
        base = configHome;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        base = fs::path(home) / ".config";
    } else {
        // With HOME unset or empty the path is "", and every operation on such a store fails or
        // reads nothing.
        return {};
    }
    return (base / "Larkwheel" / "settings.reg").string();
}

UserSettings::UserSettings(std::string path) : path_(std::move(path)) {}

bool UserSettings::CreateKey(std::string_view key) {
    // The shared-lock read answers an existing key without taking the exclusive lock or rewriting
    // the file.
    if (std::optional<Store> store = LoadShared(path_); store && FindKey(*store, NormalisedKey(key))) {
        return true; // the common case reads only
    }
    return Modify(path_, [&](Store& store) {
        // Checked again under the exclusive lock, because another process may have added the key
        // after the read above; answering false then skips the write.
        if (FindKey(store, NormalisedKey(key)) != nullptr) {
            return false;
        }
        KeyFor(store, key);
        return true;
    });
}

std::optional<SettingValue> UserSettings::Read(std::string_view key, std::string_view name) const {
    std::optional<Store> store = LoadShared(path_);
    if (!store) {
        return std::nullopt;
    }
    Key* found = FindKey(*store, NormalisedKey(key));
    if (found == nullptr) {
        return std::nullopt;
    }
    for (const NamedValue& entry : found->values) {
        // The first value with a matching name wins.
        if (SameName(entry.name, name)) {
            return entry.value;
        }
    }
    return std::nullopt;
}

std::vector<std::string> UserSettings::ValueNames(std::string_view key) const {
    std::vector<std::string> names;
    // A store that cannot be read gives an empty list, just like a missing key.
    if (std::optional<Store> store = LoadShared(path_)) {
        if (Key* found = FindKey(*store, NormalisedKey(key))) {
            for (const NamedValue& entry : found->values) {
                names.push_back(entry.name);
            }
        }
    }
    return names;
}

bool UserSettings::Write(std::string_view key, std::string_view name, const SettingValue& value) {
    return Modify(path_, [&](Store& store) {
        Key& target = KeyFor(store, key);
        for (NamedValue& entry : target.values) {
            // Replaces only the first match and keeps the spelling of the stored name.
            if (SameName(entry.name, name)) {
                entry.value = value;
                return true;
            }
        }
        // A new value keeps the caller's spelling of the name.
        target.values.push_back(NamedValue{std::string(name), value});
        return true;
    });
}

bool UserSettings::Remove(std::string_view key, std::string_view name) {
    return Modify(path_, [&](Store& store) {
        Key* target = FindKey(store, NormalisedKey(key));
        if (target == nullptr) {
            return false;
        }
        auto& values = target->values;
        // remove_if moves the values that do not match to the front in their order; if it returns
        // values.end(), nothing matched and no write takes place.
        auto end = std::remove_if(values.begin(), values.end(),
                                  [&](const NamedValue& entry) { return SameName(entry.name, name); });
        if (end == values.end()) {
            return false;
        }
        values.erase(end, values.end());
        return true;
    });
}

} // namespace Platform
