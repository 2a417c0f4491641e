// Build tool: writes one help page per built-in function into the "functions" folder of a help
// book's folder, named after the function's help key (the topic the editor's F1 opens), and
// completes the book's contents and index, whose templates mark with <!-- FUNCTIONS --> where the
// functions go. A page that would replace a page already there (an authored one, or another
// function's of the same key) ends the tool with a failure, and so the build.
//
// What a page says beyond the registry's signature (what the function does, its parameters, its
// result, how it fails and an example) comes from the topic files: one text file per family in
// the topics folder (FunctionTopics.h reads them). A function without a complete topic, a topic of
// no function, or a parameter the topic does not describe fails the build, so the book always
// teaches every function the interpreter has.
//
//     larkwheel-help-pages <help folder> <topics folder>

#include "app/common/HelpTopics.h"
#include "app/tools/FunctionTopics.h"
#include "helpers/TextConversion.h"
#include "interpreter/FunctionRegistry.h"
#include "interpreter/FunctionTemplate.h"
#include "library/InstallFamilies.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Larkwheel::FunctionTemplate;

// Escapes byte by byte on the UTF-8 text. Bytes of multibyte characters are all 0x80 or above, so
// they pass unchanged.
std::string Html(const std::u16string& text) {
    std::string out;
    for (char c : Larkwheel::Helper::WideToUtf8(text)) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// One HTML Help sitemap item, used by the contents and the index alike. The name and file are
// inserted as given, so callers pass text that is already escaped.
std::string Topic(const std::string& name, const std::string& file) {
    return "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"" + name +
           "\"><param name=\"Local\" value=\"" + file + "\"></OBJECT>\n";
}

// Splits on the "\n\n" breaks that the topic reader writes between paragraphs. Example: "a\n\nb"
// gives "<p>a</p>\n<p>b</p>\n"; an empty text still gives "<p></p>\n".
std::string Paragraphs(const std::string& html) {
    std::string out = "<p>";
    size_t from = 0;
    for (size_t gap; (gap = html.find("\n\n", from)) != std::string::npos; from = gap + 2) {
        out += html.substr(from, gap - from) + "</p>\n<p>";
    }
    return out + html.substr(from) + "</p>\n";
}

// Goes through UTF-16 only to reuse Html on the UTF-8 topic text.
std::string Escaped(const std::string& utf8) {
    return Html(Larkwheel::Helper::Utf8ToWide(utf8));
}

std::string Examples(const std::vector<HelpTopics::Example>& examples) {
    std::string out = examples.size() == 1 ? "<h3>Example</h3>\n" : "<h3>Examples</h3>\n";
    for (const HelpTopics::Example& example : examples) {
        // The needs text is HTML like the other topic texts and goes in unescaped, while the
        // script is escaped so it shows as written.
        if (!example.runsHere) {
            out += "<p>This example needs " + example.needs + "; change the names in it to yours.</p>\n";
        }
        // The class names tell the book's example test how far it can take the script.
        out += std::string("<pre class=\"") + (example.runsHere ? "example" : "example check-only") + "\">" +
               Escaped(example.script) + "</pre>\n";
    }
    return out;
}

std::string FunctionPage(const FunctionTemplate& function, const HelpTopics::FunctionTopic& topic,
                         const std::string& familyFile) {
    // The title is escaped once here and used both in <title> and in the heading.
    const std::string title = Html(function.GetNamespace() + u"." + function.GetName());
    std::ostringstream page;
    page << "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
         << "<title>" << title << "</title></head><body>\n"
         << "<h2>" << title << "</h2>\n"
         << Paragraphs(topic.does) << "<h3>Syntax</h3>\n<p><code>" << Html(function.DescribeSignature())
         << "</code></p>\n";
    std::vector<std::u16string> names = function.GetParameterNames();
    std::vector<std::u16string> types = function.GetParameterTypes();
    if (!names.empty()) {
        const int32_t required = function.GetRequiredParameterCount();
        page << "<h3>Parameters</h3>\n<table border=\"1\" cellpadding=\"3\">\n"
             << "<tr><th>Name</th><th>Type</th><th></th><th>Meaning</th></tr>\n";
        for (size_t i = 0; i < names.size(); ++i) {
            // A negative required count marks every parameter required. Example: a required count
            // of 1 with three parameters makes the second and third optional.
            bool optional = required >= 0 && static_cast<int32_t>(i) >= required;
            // at() cannot fail here, because CheckTopic has already matched every parameter to a
            // described entry. A type list shorter than the name list leaves the type cell empty.
            page << "<tr><td>" << Html(names[i]) << "</td><td>" << (i < types.size() ? Html(types[i]) : "")
                 << "</td><td>" << (optional ? "optional" : "required") << "</td><td>"
                 << topic.parameters.at(
                        HelpTopics::BareParameterName(Larkwheel::Helper::WideToUtf8(names[i])))
                 << "</td></tr>\n";
        }
        page << "</table>\n";
    }
    // An empty return type is shown as "none"; the result text is HTML and goes in unescaped.
    page << "<h3>Result</h3>\n<p><code>"
         << (function.GetReturnType().empty() ? "none" : Html(function.GetReturnType()))
         << "</code>: " << topic.result << "</p>\n<h3>When it fails</h3>\n"
         << Paragraphs(topic.fails);
    // A fails text starting with "Never" gets no note about script errors. These links stay inside
    // the function folder, except Errors.htm, which is one level up.
    if (topic.fails.rfind("Never", 0) != 0) {
        page << "<p>A failure does not stop the script: it becomes the script's error, which "
                "<a href=\"IsError.htm\">Error.IsError</a> tests and <a "
                "href=\"ClearError.htm\">Error.ClearError</a> clears (see <a "
                "href=\"../Errors.htm\">Errors of a script</a>).</p>\n";
    }
    page << Examples(topic.examples);
    std::vector<std::u16string> libraries = function.GetDependencyDlls();
    if (!libraries.empty()) {
        page << "<p>A program made with \"Make an EXE\" from a script that calls this function needs these "
                "files beside it, and the libraries they need; Make an EXE copies them all:";
        for (const std::u16string& library : libraries) {
            page << " <code>" << Html(library) << "</code>";
        }
        page << ".</p>\n";
    }
    // The family page sits beside this page, so the link is its bare file name.
    page << "<p>More of the family: <a href=\"" << familyFile << "\">" << Html(function.GetNamespace())
         << " functions</a>.</p>\n</body></html>\n";
    return page.str();
}

// Writes a page that is not there yet; false (and a message) when one is.
bool WriteNewPage(const std::string& folder, const std::string& file, const std::string& page) {
    const std::string path = folder + file;
    // Any existing file stops the page from being written, whether it is an authored page or one
    // written earlier in this run.
    if (std::filesystem::exists(path)) {
        std::cerr << "larkwheel-help-pages: the written page " << file
                  << " would replace a page of the book\n";
        return false;
    }
    std::ofstream(path) << page;
    return true;
}

bool Complete(const std::string& path, const std::string& functions) {
    std::ifstream in(path);
    if (!in) {
        std::cerr << "larkwheel-help-pages: cannot read " << path << "\n";
        return false;
    }
    // Reads the whole template, so the marker may stand anywhere in it.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string marker = "<!-- FUNCTIONS -->";
    size_t at = text.find(marker);
    if (at == std::string::npos) {
        std::cerr << "larkwheel-help-pages: no " << marker << " in " << path << "\n";
        return false;
    }
    // Only the first marker is replaced.
    text.replace(at, marker.size(), functions);
    std::ofstream(path) << text;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // A wrong argument count exits with 2; every other failure exits with 1.
    if (argc != 3) {
        std::cerr << "usage: larkwheel-help-pages <help folder> <topics folder>\n";
        return 2;
    }
    std::map<std::string, HelpTopics::FamilyTopic> topics;
    std::string problem;
    // All topic files are read before anything is written, so a badly formed file fails the run
    // with no page written.
    if (!HelpTopics::ReadFamilyTopics(argv[2], topics, problem)) {
        std::cerr << "larkwheel-help-pages: " << problem << "\n";
        return 1;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const std::string functionFolder = std::string(HelpTopics::kFunctionFolder) + "/";
    // Pages are written under the function folder; page paths carry that folder as their prefix,
    // and the book folder is joined in front.
    std::filesystem::create_directories(folder + functionFolder);
    Larkwheel::Library::InstallAllFamilies();
    Larkwheel::FunctionRegistry& registry = Larkwheel::FunctionRegistry::Instance();

    std::string contents = "<UL>\n";
    std::map<std::string, std::string> index; // entry name -> page
    for (const std::u16string& space : registry.ListNamespaces()) {
        Larkwheel::FunctionRegistry::NameMap functions = registry.GetNamespaceFunctions(space);
        // A namespace without functions gets no contents entry and needs no topics. A topic file
        // for it is then reported below as topics of no family.
        if (functions.empty()) {
            continue;
        }
        // The topic file's stem must equal this escaped namespace name.
        const std::string family = Html(functions.begin()->second->GetNamespace());
        const std::string familyFile = functionFolder + family + ".htm";
        auto familyTopic = topics.find(family);
        if (familyTopic == topics.end()) {
            std::cerr << "larkwheel-help-pages: no topics for the " << family << " family\n";
            return 1;
        }
        contents += Topic(family + " functions", familyFile) + "<UL>\n";
        std::string familyPage = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                                 "charset=utf-8\"><title>" +
                                 family + " functions</title></head><body>\n<h2>" + family +
                                 " functions</h2>\n" + Paragraphs(familyTopic->second.about) + "<ul>\n";
        for (const auto& [name, function] : functions) {
            // The page's file name comes from the function's help key, the same one the editor's
            // F1 opens.
            const std::string file =
                Larkwheel::Helper::WideToUtf8(HelpTopics::FunctionPage(function->GetKey()));
            const std::string title = family + "." + Html(function->GetName());
            const std::string bareName = Larkwheel::Helper::WideToUtf8(function->GetName());
            auto topic = familyTopic->second.functions.find(bareName);
            if (topic == familyTopic->second.functions.end()) {
                std::cerr << "larkwheel-help-pages: no topic for " << family << "." << bareName << "\n";
                return 1;
            }
            // The topic is checked before its page is written, so an incomplete topic fails before
            // that page exists.
            if (!HelpTopics::CheckTopic(*function, topic->second, problem)) {
                std::cerr << "larkwheel-help-pages: " << family << "." << bareName << ": " << problem << "\n";
                return 1;
            }
            if (!WriteNewPage(folder, file, FunctionPage(*function, topic->second, family + ".htm"))) {
                return 1;
            }
            // Each used topic is removed, so whatever is left once the family is done has no
            // function.
            familyTopic->second.functions.erase(topic);
            contents += Topic(title, file);
            // The family page lives in the function folder, so its links drop that folder's prefix
            // from the page path.
            familyPage +=
                "<li><a href=\"" + file.substr(functionFolder.size()) + "\">" + title + "</a></li>\n";
            // Each function is indexed twice, as "Family.Name" and "Name (Family)". The map keeps
            // the entries sorted by name, and a repeated name keeps the last page.
            index[title] = file;
            index[Html(function->GetName()) + " (" + family + ")"] = file;
        }
        contents += "</UL>\n";
        // Reports only the first leftover topic in name order.
        if (!familyTopic->second.functions.empty()) {
            std::cerr << "larkwheel-help-pages: a topic of no function: " << family << "."
                      << familyTopic->second.functions.begin()->first << "\n";
            return 1;
        }
        // The family page is written after all its function pages, with the family's "more" text
        // after the list.
        if (!WriteNewPage(folder, familyFile,
                          familyPage + "</ul>\n" + familyTopic->second.after + "</body></html>\n")) {
            return 1;
        }
        // Removing each family used leaves only topic files that match no namespace.
        topics.erase(familyTopic);
    }
    contents += "</UL>\n";
    if (!topics.empty()) {
        std::cerr << "larkwheel-help-pages: topics of no family: " << topics.begin()->first << "\n";
        return 1;
    }

    std::string indexEntries;
    // Written in the map's sorted order, which becomes the index's order.
    for (const auto& [name, file] : index) {
        indexEntries += Topic(name, file);
    }
    // The && stops after a failing contents file, so the index template is then left as it was.
    bool complete = Complete(folder + "LarkwheelHelp.hhc", contents) &&
                    Complete(folder + "LarkwheelHelp.hhk", indexEntries);
    return complete ? 0 : 1;
}
