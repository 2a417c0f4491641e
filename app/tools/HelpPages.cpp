// Build tool: writes one help page per built-in function into the "functions" folder of a help
// book's folder, named after the function's help key (the topic the editor's F1 opens), and
// completes the book's contents and index, whose templates mark with <!-- FUNCTIONS --> where the
// functions go. A page that would replace a page already there (an authored one, or another
// function's of the same key) ends the tool with a failure, and so the build.
//
//     larkwheel-help-pages <help folder>

#include "app/common/HelpTopics.h"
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

std::string Topic(const std::string& name, const std::string& file) {
    return "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"" + name +
           "\"><param name=\"Local\" value=\"" + file + "\"></OBJECT>\n";
}

std::string FunctionPage(const FunctionTemplate& function) {
    const std::string title = Html(function.GetNamespace() + u"." + function.GetName());
    std::ostringstream page;
    page << "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
         << "<title>" << title << "</title></head><body>\n"
         << "<h2>" << title << "</h2>\n"
         << "<p>A function of the " << Html(function.GetNamespace()) << " family.</p>\n"
         << "<h3>Syntax</h3>\n<p><code>" << Html(function.DescribeSignature()) << "</code></p>\n";
    std::vector<std::u16string> names = function.GetParameterNames();
    std::vector<std::u16string> types = function.GetParameterTypes();
    if (!names.empty()) {
        const int32_t required = function.GetRequiredParameterCount();
        page << "<h3>Parameters</h3>\n<table border=\"1\" cellpadding=\"3\">\n"
             << "<tr><th>Name</th><th>Type</th><th></th></tr>\n";
        for (size_t i = 0; i < names.size(); ++i) {
            bool optional = required >= 0 && static_cast<int32_t>(i) >= required;
            page << "<tr><td>" << Html(names[i]) << "</td><td>" << (i < types.size() ? Html(types[i]) : "")
                 << "</td><td>" << (optional ? "optional" : "required") << "</td></tr>\n";
        }
        page << "</table>\n";
    }
    page << "<h3>Result</h3>\n<p>"
         << (function.GetReturnType().empty() ? "none" : Html(function.GetReturnType()))
         << "</p>\n<p>When the function fails, the script goes on: the failure is in the script's error, "
            "which "
            "the <a href=\"../Errors.htm\">Error functions</a> read and clear.</p>\n";
    std::vector<std::u16string> libraries = function.GetDependencyDlls();
    if (!libraries.empty()) {
        page << "<p>A program made with \"Make an EXE\" from a script that calls this function needs these "
                "libraries beside it, which Make an EXE copies:";
        for (const std::u16string& library : libraries) {
            page << " <code>" << Html(library) << "</code>";
        }
        page << ".</p>\n";
    }
    page << "</body></html>\n";
    return page.str();
}

// Writes a page that is not there yet; false (and a message) when one is.
bool WriteNewPage(const std::string& folder, const std::string& file, const std::string& page) {
    const std::string path = folder + file;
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
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string marker = "<!-- FUNCTIONS -->";
    size_t at = text.find(marker);
    if (at == std::string::npos) {
        std::cerr << "larkwheel-help-pages: no " << marker << " in " << path << "\n";
        return false;
    }
    text.replace(at, marker.size(), functions);
    std::ofstream(path) << text;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: larkwheel-help-pages <help folder>\n";
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const std::string functionFolder = std::string(HelpTopics::kFunctionFolder) + "/";
    std::filesystem::create_directories(folder + functionFolder);
    Larkwheel::Library::InstallAllFamilies();
    Larkwheel::FunctionRegistry& registry = Larkwheel::FunctionRegistry::Instance();

    std::string contents = "<UL>\n";
    std::map<std::string, std::string> index; // entry name -> page
    for (const std::u16string& space : registry.ListNamespaces()) {
        Larkwheel::FunctionRegistry::NameMap functions = registry.GetNamespaceFunctions(space);
        if (functions.empty()) {
            continue;
        }
        const std::string family = Html(functions.begin()->second->GetNamespace());
        const std::string familyFile = functionFolder + family + ".htm";
        contents += Topic(family + " functions", familyFile) + "<UL>\n";
        std::string familyPage = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                                 "charset=utf-8\"><title>" +
                                 family + " functions</title></head><body>\n<h2>" + family +
                                 " functions</h2>\n<ul>\n";
        for (const auto& [name, function] : functions) {
            const std::string file =
                Larkwheel::Helper::WideToUtf8(HelpTopics::FunctionPage(function->GetKey()));
            const std::string title = family + "." + Html(function->GetName());
            if (!WriteNewPage(folder, file, FunctionPage(*function))) {
                return 1;
            }
            contents += Topic(title, file);
            familyPage +=
                "<li><a href=\"" + file.substr(functionFolder.size()) + "\">" + title + "</a></li>\n";
            index[title] = file;
            index[Html(function->GetName()) + " (" + family + ")"] = file;
        }
        contents += "</UL>\n";
        if (!WriteNewPage(folder, familyFile, familyPage + "</ul>\n</body></html>\n")) {
            return 1;
        }
    }
    contents += "</UL>\n";

    std::string indexEntries;
    for (const auto& [name, file] : index) {
        indexEntries += Topic(name, file);
    }
    bool complete = Complete(folder + "LarkwheelHelp.hhc", contents) &&
                    Complete(folder + "LarkwheelHelp.hhk", indexEntries);
    return complete ? 0 : 1;
}
