#include "helpers/FolderSync.h"

#include "helpers/FolderDelete.h"
#include "helpers/Folders.h"
#include "helpers/PathText.h"
#include "helpers/TextConversion.h"
#include "platform/files/ItemAttributes.h"

#include <algorithm>
#include <map>
#include <set>

namespace Larkwheel::Helper {

namespace {

// Letters folded as the language folds names.
std::u16string FoldCase(std::u16string name) {
    for (char16_t& c : name) {
        if (c >= u'A' && c <= u'Z') {
            c = static_cast<char16_t>(c - u'A' + u'a');
        }
    }
    return name;
}

// The name key of an entry: its name without surrounding blanks and tabs, letters folded.
std::u16string NameKey(const std::u16string& name) {
    return FoldCase(TrimChars(name, u" \t"));
}

// Takes the candidate for `name` out of `candidates`: one that differs only in letter case if there
// is one (the entry a file system that ignores case would find), else the first.
std::u16string TakeCandidate(const std::u16string& name, std::vector<std::u16string>& candidates) {
    auto chosen =
        std::find_if(candidates.begin(), candidates.end(), [&name](const std::u16string& candidate) {
            return FoldCase(candidate) == FoldCase(name);
        });
    if (chosen == candidates.end()) {
        chosen = candidates.begin();
    }
    std::u16string taken = *chosen;
    candidates.erase(chosen);
    return taken;
}

std::vector<std::u16string> NamesOf(const std::vector<std::u16string>& paths) {
    std::vector<std::u16string> names;
    names.reserve(paths.size());
    for (const std::u16string& path : paths) {
        names.push_back(GetPathTail(path));
    }
    return names;
}

// Which destination entry each source entry writes to, and the destination entries no source
// entry writes to.
struct NameMatch {
    std::vector<std::u16string> targets; // one per source name, in source order
    std::vector<std::u16string> unmatched;
};

NameMatch MatchNames(const std::vector<std::u16string>& sourceNames,
                     const std::vector<std::u16string>& destinationNames) {
    std::set<std::u16string> sourceSet(sourceNames.begin(), sourceNames.end());
    std::set<std::u16string> destinationSet(destinationNames.begin(), destinationNames.end());
    // Destination names that no source entry claims exactly, by key, in listing order.
    std::map<std::u16string, std::vector<std::u16string>> freeByKey;
    for (const std::u16string& name : destinationNames) {
        if (sourceSet.count(name) == 0) {
            freeByKey[NameKey(name)].push_back(name);
        }
    }
    NameMatch match;
    std::set<std::u16string> used;
    for (const std::u16string& name : sourceNames) {
        std::u16string target = name;
        if (destinationSet.count(name) == 0) {
            auto candidates = freeByKey.find(NameKey(name));
            if (candidates != freeByKey.end() && !candidates->second.empty()) {
                target = TakeCandidate(name, candidates->second);
            }
        }
        used.insert(target);
        match.targets.push_back(std::move(target));
    }
    for (const std::u16string& name : destinationNames) {
        if (used.count(name) == 0) {
            match.unmatched.push_back(name);
        }
    }
    return match;
}

// A destination created by this walk holds nothing to match or delete.
const std::vector<std::u16string> kNone;

// Whether a source entry and its target differ as the synchronisation sees them: in write time
// (whole seconds, a missing target counting as 0), or in being a link or not, so a target of the
// other kind is replaced even when the times happen to agree.
bool Differ(const std::u16string& source, const std::u16string& target) {
    Platform::ItemAttributes sourceItem;
    Platform::ItemAttributes targetItem;
    bool sourceThere = Platform::GetItemAttributes(WideToUtf8(source), sourceItem);
    bool targetThere = Platform::GetItemAttributes(WideToUtf8(target), targetItem);
    int64_t sourceTime = sourceThere ? sourceItem.lastWriteTime : 0;
    int64_t targetTime = targetThere ? targetItem.lastWriteTime : 0;
    bool sourceIsLink = sourceThere && sourceItem.kind == Platform::ItemKind::Link;
    bool targetIsLink = targetThere && targetItem.kind == Platform::ItemKind::Link;
    return sourceTime != targetTime || sourceIsLink != targetIsLink;
}

bool SyncFolderTree(FolderTreeWalk& walk, const std::u16string& source, const std::u16string& destination) {
    bool existed = FolderExists(destination);
    if (!existed && !walk.CreateDestination(destination)) {
        return false;
    }
    bool changed = false;
    // Folders first: surplus ones go, then each source folder is mirrored.
    std::vector<std::u16string> sourceFolders = ListFolders(source);
    NameMatch folders =
        MatchNames(NamesOf(sourceFolders), existed ? NamesOf(ListFolders(destination)) : kNone);
    for (const std::u16string& surplus : folders.unmatched) {
        if (DeleteFolderTree(walk, PathInFolder(destination, surplus))) {
            changed = true;
        } else if (walk.MustStop()) {
            return false;
        }
    }
    for (size_t i = 0; i < sourceFolders.size(); ++i) {
        std::u16string target = PathInFolder(destination, folders.targets[i]);
        if (walk.ClearLinkAt(target) && SyncFolderTree(walk, sourceFolders[i], target)) {
            changed = true;
        } else if (walk.MustStop()) {
            return false;
        }
    }
    // Then the files of this level, the same way.
    std::vector<std::u16string> sourceFiles = ListFiles(source);
    NameMatch files = MatchNames(NamesOf(sourceFiles), existed ? NamesOf(ListFiles(destination)) : kNone);
    for (const std::u16string& surplus : files.unmatched) {
        if (walk.DeleteItem(PathInFolder(destination, surplus))) {
            changed = true;
        } else if (walk.MustStop()) {
            return false;
        }
    }
    for (size_t i = 0; i < sourceFiles.size(); ++i) {
        std::u16string target = PathInFolder(destination, files.targets[i]);
        if (!Differ(sourceFiles[i], target)) {
            continue;
        }
        if (walk.CopyItem(sourceFiles[i], target)) {
            changed = true;
        } else if (walk.MustStop()) {
            return false;
        }
    }
    return changed;
}

} // namespace

bool SyncFolder(const std::u16string& source, const std::u16string& destination, bool cancelOnFirstError,
                FailureList& failures) {
    FolderTreeWalk walk(cancelOnFirstError, failures);
    return walk.Finish(SyncFolderTree(walk, source, WithoutFinalSeparators(destination)));
}

} // namespace Larkwheel::Helper
