#pragma once

#include "platform/files/FileStamp.h"

#include <wx/docview.h>

#include <memory>
#include <string>

class CLarkwheelSyntaxEditCtrl;
class ScriptRunner;

// What the document asks of the view that holds its text (the script edit view).
class ScriptTextHolder {
public:
    virtual CLarkwheelSyntaxEditCtrl* GetEditCtrl() const = 0;
    // Saves the text where the document says; false when it was not saved.
    virtual bool SaveScript() = 0;

protected:
    ~ScriptTextHolder() = default;
};

// The document behind every script window. It does not hold the text: the text lives in the edit
// control of its view. The document says where the text comes from and goes to:
// - file mode: a ".larkwheel" file (a path), or an untitled script without a path yet, possibly
//   with an initial text (a sample loaded from the samples browser);
// - job mode: the script of a job of the scheduler's database, named by its job id.
// The mode changes at most once, from file mode to job mode, when a script is saved as a new job.
class CLarkwheelSyntaxDoc : public wxDocument {
public:
    CLarkwheelSyntaxDoc() = default;

    std::u16string GetJobId() const { return jobId_; }
    std::u16string GetFilePath() const { return filePath_; }
    std::u16string GetInitialText() const { return initialText_; }
    bool IsJobMode() const { return jobMode_; }

    void SetJob(const std::u16string& jobId) {
        jobId_ = jobId;
        jobMode_ = true;
    }
    void SetFilePath(const std::u16string& path) { filePath_ = path; }
    void SetInitialText(const std::u16string& text) { initialText_ = text; }

    // The file as this document last loaded or saved it, and what a Save of the loaded text would
    // change in it beyond the user's edits ("" when nothing): Save asks before it writes over a
    // file that changed since, or over one its text cannot give back.
    void SetFileState(const Platform::FileStamp& stamp, const std::u16string& lossOnSave) {
        fileStamp_ = stamp;
        lossOnSave_ = lossOnSave;
    }
    const Platform::FileStamp& GetFileStamp() const { return fileStamp_; }
    const std::u16string& GetLossOnSave() const { return lossOnSave_; }

    // The job's script as this document last loaded or saved it: Save asks before it writes over a
    // script that another window or program stored since.
    void SetStoredScript(const std::u16string& script) { storedScript_ = script; }
    const std::u16string& GetStoredScript() const { return storedScript_; }

    // The runner of the document's script, which all its windows share: a document runs once at a
    // time. Given by its first window.
    void SetRunner(std::shared_ptr<ScriptRunner> runner) { runner_ = std::move(runner); }
    const std::shared_ptr<ScriptRunner>& GetRunner() const { return runner_; }
    // What the document's runs are known by beyond its windows: its file or its job ("" while it
    // has neither).
    std::u16string RunKey() const;

    // The title the window, its tab and the save question show.
    void SetDocumentTitle(const wxString& title);

    // The base's new-document step, then the title "New Job" (the view replaces it when it loads).
    bool OnNewDocument() override;
    // The edit control's modified flag, when the first view is a script edit view.
    bool IsModified() const override;
    void Modify(bool modified) override;
    // Asks before a modified script closes; Yes saves it (false when that did not save).
    bool OnSaveModified() override;

    // The first view when it holds the text (a script edit view).
    ScriptTextHolder* GetTextHolder() const;

private:
    std::u16string jobId_;
    std::u16string filePath_;
    std::u16string initialText_;
    bool jobMode_ = false;
    Platform::FileStamp fileStamp_;
    std::u16string lossOnSave_;
    std::u16string storedScript_;
    std::shared_ptr<ScriptRunner> runner_;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CLarkwheelSyntaxDoc);
};
