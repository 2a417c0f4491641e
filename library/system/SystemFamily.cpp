#include "library/system/SystemFamily.h"

#include "helpers/Folders.h"
#include "helpers/PathText.h"
#include "helpers/TextConversion.h"
#include "interpreter/BuiltinRegistration.h"
#include "interpreter/FunctionRegistry.h"
#include "library/common/Arguments.h"
#include "library/common/LibraryFunction.h"
#include "platform/processes/ProcessShellOpen.h"
#include "platform/system/SystemPower.h"
#include "platform/system/Uptime.h"

#include <cstdint>
#include <limits>

namespace Larkwheel::Library::System {

template <typename Self>
class SystemFunction : public LibraryFunction<Self> {
public:
    std::u16string GetNamespace() const override { return u"System"; }
    std::u16string GetReturnType() const override { return TypeNames::Bool; }
};

// System.Run(Path, [Parameters], [Directory], [WaitToFinish]) -> bool: starts a program or opens a
// document (platform/processes/ProcessShellOpen.h); a failed start also reaches the error object through the
// thread's last error.
class Run : public SystemFunction<Run> {
public:
    std::u16string GetName() const override { return u"Run"; }
    std::vector<std::u16string> GetParameterTypes() const override {
        return {TypeNames::String, TypeNames::String, TypeNames::String, TypeNames::Bool};
    }
    std::vector<std::u16string> GetParameterNames() const override {
        return {u"Path", u"[Parameters]", u"[Directory]", u"[WaitToFinish]"};
    }
    int32_t GetRequiredParameterCount() const override { return 1; }

    void Execute() override {
        const std::u16string& path = RequiredText(*this, 1);
        const Value* parameters = GetArgument(2);
        const Value* directory = GetArgument(3);
        const Value* waitToFinish = GetArgument(4);
        std::string refusal;
        bool started = Platform::ShellOpen(
            Helper::WideToUtf8(path), parameters ? Helper::WideToUtf8(parameters->GetText()) : "",
            Helper::WideToUtf8(directory ? directory->GetText() : DefaultFolder(path)),
            waitToFinish == nullptr || waitToFinish->ToBool(), refusal);
        SetBoolResult(started);
        if (!started && !refusal.empty() && errorObject != nullptr) {
            // The desktop's opener was refused or is missing: the system's "Access is denied." or
            // "No application is associated ..." would not say which file stood in the way, nor why.
            errorObject->Set(u"System.Run: " + Helper::Utf8ToWide(refusal) + u".");
        }
    }

private:
    // Without a Directory argument a program given by its absolute path starts in its own folder
    // when that folder exists, otherwise in the current one. (The existence test may leave a code
    // behind; ShellOpen sets the last error either way.)
    static std::u16string DefaultFolder(const std::u16string& path) {
        std::u16string folder;
        if (!path.empty() && path.front() == Helper::kPathSeparator) {
            std::u16string parent = Helper::GetParentFolder(path);
            if (Helper::FolderExists(parent)) {
                folder = parent;
            }
        }
        return folder;
    }
};

// System.Restart([ForceRestart]) and System.Shutdown([ForceShutdown]) -> bool: whether the system
// accepted the request. A refusal answers false and puts the system's own text of why into the
// script's error object, so that a script can tell the user what stood in the way.
template <typename Self, Platform::PowerAction action>
class PowerFunction : public SystemFunction<Self> {
public:
    std::vector<std::u16string> GetParameterTypes() const override { return {TypeNames::Bool}; }
    int32_t GetRequiredParameterCount() const override { return 0; }
    void Execute() override {
        std::string refusal;
        const bool accepted = Platform::RequestSystemPower(action, OptionalFlag(*this, 1), refusal);
        this->SetBoolResult(accepted);
        if (!accepted && this->errorObject != nullptr) {
            this->errorObject->Set(Helper::Utf8ToWide(refusal));
        }
    }
};

class Restart : public PowerFunction<Restart, Platform::PowerAction::Restart> {
public:
    std::u16string GetName() const override { return u"Restart"; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"[ForceRestart]"}; }
};

class Shutdown : public PowerFunction<Shutdown, Platform::PowerAction::Shutdown> {
public:
    std::u16string GetName() const override { return u"Shutdown"; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"[ForceShutdown]"}; }
};

// System.WasRestarted([Minutes]) -> bool: whether the system started at most Minutes (default 60)
// minutes ago.
class WasRestarted : public SystemFunction<WasRestarted> {
public:
    std::u16string GetName() const override { return u"WasRestarted"; }
    std::vector<std::u16string> GetParameterTypes() const override { return {TypeNames::Numeric}; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"[Minutes]"}; }
    int32_t GetRequiredParameterCount() const override { return 0; }
    void Execute() override {
        const Value* minutes = GetArgument(1);
        const int64_t limit = MinutesToMilliseconds(minutes != nullptr ? minutes->ToInt64() : 60);
        SetBoolResult(limit >= 0 && static_cast<uint64_t>(limit) >= Platform::GetUptimeMilliseconds());
    }

private:
    // Saturates instead of overflowing for counts no script means literally.
    static int64_t MinutesToMilliseconds(int64_t minutes) {
        constexpr int64_t kPerMinute = 60000;
        constexpr int64_t kLargest = std::numeric_limits<int64_t>::max() / kPerMinute;
        if (minutes > kLargest) {
            return std::numeric_limits<int64_t>::max();
        }
        if (minutes < -kLargest) {
            return std::numeric_limits<int64_t>::min();
        }
        return minutes * kPerMinute;
    }
};

void InstallSystemFamily() {
    InstallFunctionRegistration(FunctionFamily::System, [] {
        FunctionTemplateInstance<Run>();
        FunctionTemplateInstance<Restart>();
        FunctionTemplateInstance<WasRestarted>();
        FunctionTemplateInstance<Shutdown>();
    });
}

} // namespace Larkwheel::Library::System
