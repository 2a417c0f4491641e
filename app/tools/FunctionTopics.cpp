/*
 * Reads the help topic files into FamilyTopic records and checks a function's topic against its
 * registered parameters. TopicReader is a line-driven state machine. function_ is the function
 * being filled, text_ the field collecting lines, and script_ the example collecting lines, with
 * at most one of text_ and script_ set. Each field line finishes and trims the previous field. The
 * reader's destructor finishes the last field, so a family is complete once its reader is gone.
 */
#include "app/tools/FunctionTopics.h"

#include "helpers/TextConversion.h"
#include "interpreter/FunctionTemplate.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace HelpTopics {

namespace {

// A text shorter than the prefix compares unequal, so it gives false without reading past the end.
bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::string Trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    // A text of only blanks gives an empty string.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Reads one family file; `where` names the file in messages.
class TopicReader {
public:
    TopicReader(FamilyTopic& family, std::string where) : family_(family), where_(std::move(where)) {}
    // Finishing on destruction trims the last field of the file, which no later field line would
    // trim.
    ~TopicReader() { FinishText(); }
    TopicReader(const TopicReader&) = delete;
    TopicReader& operator=(const TopicReader&) = delete;

    bool Read(std::istream& in, std::string& problem) {
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            // Drops the carriage return of CRLF files, so field names and scripts read the same as
            // with LF.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            if (!Line(line)) {
                // The message names the file and the 1-based line, as in path:12.
                problem = where_ + ":" + std::to_string(number) + ": a line outside a field: " + line;
                return false;
            }
        }
        return true;
    }

private:
    // Starts the field the line names, or adds the line to the field being read.
    bool Line(const std::string& line) {
        if (StartsWith(line, "function:")) {
            // Finishes the previous field while function_ still points at the previous function,
            // so that function's examples are trimmed too. A repeated function name reaches the
            // same map entry, adding examples to it.
            Start(nullptr); // finishes the function before
            function_ = &family_.functions[Trimmed(line.substr(9))];
            return true;
        }
        // Tested before the script check, so any line starting with "example" ends the current
        // example and begins another.
        if (StartsWith(line, "example")) {
            if (function_ == nullptr) {
                return false;
            }
            Example example;
            size_t colon = line.find(':');
            // For "example needs a server: ...", needs becomes "a server"; text after the colon is
            // not kept.
            if (StartsWith(line, "example needs ") && colon != std::string::npos) {
                example.runsHere = false;
                example.needs = Trimmed(line.substr(14, colon - 14));
            }
            function_->examples.push_back(example);
            script_ = &function_->examples.back().script;
            text_ = nullptr;
            return true;
        }
        // Inside an example every line goes to the script, field names included, until a
        // "function:" or "example" line. Lines are joined with "\n" only.
        if (script_ != nullptr) {
            *script_ += (script_->empty() ? "" : "\n") + line;
            return true;
        }
        // Accepted even after a function has started, so family texts may come anywhere in the
        // file.
        if (StartsWith(line, "family:")) {
            return Start(&family_.about, line.substr(7));
        }
        if (StartsWith(line, "more:")) {
            return Start(&family_.after, line.substr(5));
        }
        if (function_ != nullptr) {
            if (StartsWith(line, "does:")) {
                return Start(&function_->does, line.substr(5));
            }
            if (StartsWith(line, "result:")) {
                return Start(&function_->result, line.substr(7));
            }
            if (StartsWith(line, "fails:")) {
                return Start(&function_->fails, line.substr(6));
            }
            // A "param" line without a colon is not a field and falls through to the text being
            // read.
            size_t colon = line.find(':');
            if (StartsWith(line, "param ") && colon != std::string::npos) {
                return Start(&function_->parameters[Trimmed(line.substr(6, colon - 6))],
                             line.substr(colon + 1));
            }
        }
        // With no field open, only blank lines are allowed; any other line makes Read fail.
        if (text_ == nullptr) {
            return Trimmed(line).empty();
        }
        // An empty line is kept as a paragraph break, runs of them as one. Lines are kept as
        // written, so that a <pre> in a text keeps its lines and indents.
        if (Trimmed(line).empty()) {
            // Example: "a", "", "", "b" give "a\n\nb"; a blank after the break finds a trailing
            // '\n' and adds nothing.
            if (!text_->empty() && text_->back() != '\n') {
                *text_ += "\n\n";
            }
        } else {
            *text_ += (text_->empty() || text_->back() == '\n' ? "" : "\n") + line;
        }
        return true;
    }

    // A null field (from "function:") closes every field, and the next line must start a new one.
    bool Start(std::string* field, const std::string& rest = {}) {
        FinishText();
        text_ = field;
        script_ = nullptr;
        if (field != nullptr) {
            *field = Trimmed(rest);
        }
        return true;
    }

    void FinishText() {
        // Trailing paragraph breaks left by final blank lines are trimmed here.
        if (text_ != nullptr) {
            *text_ = Trimmed(*text_);
        }
        if (function_ != nullptr) {
            // Trims every example of the current function; trimming twice changes nothing, so
            // earlier examples may be trimmed again.
            for (Example& example : function_->examples) {
                example.script = Trimmed(example.script);
            }
        }
    }

    FamilyTopic& family_;
    std::string where_;
    FunctionTopic* function_ = nullptr;
    std::string* text_ = nullptr;
    std::string* script_ = nullptr;
};

} // namespace

bool ReadFamilyTopics(const std::string& folder, std::map<std::string, FamilyTopic>& families,
                      std::string& problem) {
    std::error_code error;
    // An unreadable folder sets the error and ends the loop at once; it is reported after the
    // loop.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        // The extension test is case-sensitive, so a ".TXT" file is skipped.
        if (entry.path().extension() != ".txt") {
            continue;
        }
        std::ifstream in(entry.path());
        if (!in) {
            problem = "cannot read " + entry.path().string();
            return false;
        }
        // The family is named by the file's stem, "String.txt" as "String". The reader dies at the
        // end of each pass, finishing that file before the next one.
        TopicReader reader(families[entry.path().stem().string()], entry.path().string());
        if (!reader.Read(in, problem)) {
            return false;
        }
    }
    if (error) {
        problem = "cannot list " + folder + ": " + error.message();
        return false;
    }
    return true;
}

std::string BareParameterName(const std::string& name) {
    // "[Title]" gives "Title" and "[]" gives ""; a lone "[" is too short and comes back unchanged.
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']') {
        return name.substr(1, name.size() - 2);
    }
    return name;
}

bool CheckTopic(const Larkwheel::FunctionTemplate& function, const FunctionTopic& topic,
                std::string& problem) {
    // A field counts only if its trimmed text is not empty.
    if (topic.does.empty() || topic.result.empty() || topic.fails.empty() || topic.examples.empty()) {
        problem = "the topic needs does:, result:, fails: and at least one example:";
        return false;
    }
    std::vector<std::u16string> names = function.GetParameterNames();
    for (const std::u16string& name : names) {
        std::string bare = BareParameterName(Larkwheel::Helper::WideToUtf8(name));
        auto described = topic.parameters.find(bare);
        // A parameter whose description is empty counts as undescribed.
        if (described == topic.parameters.end() || described->second.empty()) {
            problem = "no \"param " + bare + ":\" line";
            return false;
        }
    }
    // Every function name is a key by now, so with distinct names a larger map holds a parameter
    // the function does not have.
    if (topic.parameters.size() != names.size()) {
        problem = "a \"param\" line for a parameter the function does not have";
        return false;
    }
    return true;
}

} // namespace HelpTopics
