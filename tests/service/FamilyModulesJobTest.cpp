// Jobs whose scripts call the families that the job program loads from modules beside itself, run
// by the scheduler in the real job program against real peers on loopback.
#include "SchedulerFixture.h"
#include "TestClocks.h"
#include "data/RunStatus.h"
#include "peers/FamilyScripts.h"

#include <filesystem>
#include <map>

namespace {

bool HasEnded(int runStatus) {
    return Scheduler::RunStatus::IsOneOf(Scheduler::RunStatus::kFinal, runStatus);
}

class FamilyModulesJob : public SchedulerFixture {
protected:
    // Adds the jobs, lets their one occurrence come due and answers each job's occurrence once it
    // has ended, by job name.
    std::map<std::string, StoredOccurrence> RunJobs(const std::map<std::string, std::string>& scripts,
                                                    const std::string& jobProgram = JobProgram()) {
        std::map<std::string, std::string> ids;
        for (const auto& [name, script] : scripts) {
            ids[name] = AddJob(name, script, {OneOffAt(kDue)});
        }
        auto clock = std::make_shared<ManualClock>(kStart);
        StartScheduler(clock, kUtc, jobProgram);
        EXPECT_TRUE(Eventually([&] {
            for (const auto& [name, id] : ids) {
                if (Occurrences(id).size() != 1) {
                    return false;
                }
            }
            return true;
        }));
        clock->Set(kDue);
        scheduler->Wake();
        std::map<std::string, StoredOccurrence> ended;
        EXPECT_TRUE(Eventually([&] {
            for (const auto& [name, id] : ids) {
                std::vector<StoredOccurrence> all = Occurrences(id);
                if (all.size() != 1 || !HasEnded(all[0].runStatus)) {
                    return false;
                }
                ended[name] = all[0];
            }
            return true;
        }));
        return ended;
    }
};

TEST_F(FamilyModulesJob, AScriptOfEachLoadedFamilyDoesItsWorkInAJob) {
    Larkwheel::Testing::FamilyScripts families;
    std::map<std::string, std::string> scripts;
    for (const Larkwheel::Testing::FamilyScript& family : families.Scripts()) {
        scripts[family.family] = family.script;
    }
    std::map<std::string, StoredOccurrence> ended = RunJobs(scripts);
    for (const Larkwheel::Testing::FamilyScript& family : families.Scripts()) {
        SCOPED_TRACE(family.family);
        EXPECT_EQ(ended[family.family].runStatus, Scheduler::RunStatus::kSucceeded);
        EXPECT_EQ(ended[family.family].description, "The script ran to its end.");
        EXPECT_EQ(families.CheckEffect(family.family), "");
    }
}

// A job program without its modules beside it fails the call that needs one, with the reason, and
// runs scripts that need none as before.
TEST_F(FamilyModulesJob, WithoutTheModuleTheCallFailsWithTheReasonAndOtherScriptsRun) {
    const std::filesystem::path alone = folder.Path() / "alone";
    std::filesystem::create_directories(alone);
    std::filesystem::copy_file(JobProgram(), alone / "larkwheel-job");
    const std::string archive = (folder.Path() / "a.zip").string();
    std::map<std::string, StoredOccurrence> ended = RunJobs(
        {{"Packs", "$packed = Zip.CompressSingleFile(\"" + archive + "\", \"" + archive + ".zip\")\r\n"},
         {"Adds", "$a = 1 + 2\r\n"}},
        (alone / "larkwheel-job").string());
    EXPECT_EQ(ended["Packs"].runStatus, Scheduler::RunStatus::kFailed);
    EXPECT_EQ(
        ended["Packs"].description.rfind("Zip.CompressSingleFile: the module of the Zip functions could not "
                                         "be loaded: " +
                                             (alone / "larkwheel-zip.so").string() +
                                             " cannot be examined (No such file or directory)",
                                         0),
        0u)
        << ended["Packs"].description;
    EXPECT_EQ(ended["Adds"].runStatus, Scheduler::RunStatus::kSucceeded);
}

} // namespace
