/*
 * Runs Larkwheel scripts through the Xml function family from start to finish and checks the
 * variables and files they leave behind. RunScript parses and runs one script on a fresh parser
 * and returns that parser, so TypeOf and TextOf can read its variables afterwards. A thrown
 * Helper::Exception becomes a test failure. A failing Xml call instead records its message in the
 * parser's error field, assigns none and lets the script go on. The Xml family has to be installed
 * before the first parser exists, which the constant at namespace scope does during static
 * initialization.
 */
#include "helpers/Exception.h"
#include "helpers/TextConversion.h"
#include "interpreter/LarkwheelParser.h"
#include "library/xml/XmlFamily.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace Larkwheel;
using Helper::Utf8ToWide;
using Helper::WideToUtf8;

namespace {

// The program installs every family before the first parser is built; so does this test.
const bool kXmlScriptFamilyInstalled = (Library::Xml::InstallXmlFamily(), true);

// Parses, checks and runs a script the way the runner does.
std::unique_ptr<LarkwheelParser> RunScript(const std::string& script) {
    // A new parser for each script, so no variables or recorded error carry over from one test to
    // the next.
    auto parser = std::make_unique<LarkwheelParser>();
    try {
        // The script is written as UTF-8 here and converted to the interpreter's wide text; if
        // Parse throws, Run is skipped.
        parser->Parse(Utf8ToWide(script));
        parser->Run();
    } catch (const Helper::Exception& failure) {
        // ADD_FAILURE rather than FAIL lets the function still return the parser, so the caller's
        // expectations report what state there is.
        ADD_FAILURE() << WideToUtf8(failure.message) << "\nin the script:\n" << script;
    }
    return parser;
}

// Returns "(no variable)" when Get finds nothing, so an expectation fails with a readable value
// instead of dereferencing a null pointer.
std::string TypeOf(const Parser& parser, const std::u16string& variable) {
    const Value* value = parser.variables.Get(variable, u"");
    return value != nullptr ? WideToUtf8(value->Type()) : "(no variable)";
}

// Same lookup as TypeOf, but gives the value's text, for example "true" for a bool or the
// assembled string for $names.
std::string TextOf(const Parser& parser, const std::u16string& variable) {
    const Value* value = parser.variables.Get(variable, u"");
    return value != nullptr ? WideToUtf8(value->Text()) : "(no variable)";
}

TEST(XmlScript, ReadsChangesAndSavesAFile) {
    TempFolder folder;
    // Two job elements sit under a root that carries an owner attribute. The script lists both
    // jobs, adds a third, drops the attribute and removes the first job.
    const std::string input = folder.Write("in.xml", "<?xml version=\"1.0\"?>\n"
                                                     "<jobs owner=\"ops\">\n"
                                                     "  <job name=\"backup\"><step>copy</step></job>\n"
                                                     "  <job name=\"report\"><step>mail</step></job>\n"
                                                     "</jobs>\n");
    // Only a path; SaveXml in the script creates the file.
    const std::string output = folder / "out.xml";
    // GetRootNode returns the node above the jobs element, which is why every path starts with
    // "jobs/".
    auto run = RunScript("$doc = Xml.OpenXmlDocument(\"" + input +
                         "\")\n"
                         "$root = Xml.GetRootNode($doc)\n"
                         "$names = \"\"\n"
                         "ForEach ($job In Xml.SelectNodes($root, \"jobs/job\")) {\n"
                         "  $names = $names + Xml.GetAttribute($job, \"name\") + \":\" + "
                         "Xml.GetInnerText(Xml.SelectSingleNode($job, \"step\")) + \";\"\n"
                         "}\n"
                         "$new = Xml.AddChildNode(Xml.SelectSingleNode($root, \"jobs\"), \"job\")\n"
                         "Xml.SetAttribute($new, \"name\", \"clean\")\n"
                         "Xml.RemoveAttribute(Xml.SelectSingleNode($root, \"jobs\"), \"owner\")\n"
                         "Xml.RemoveNode(Xml.SelectSingleNode($root, \"jobs/job\"))\n"
                         "$saved = Xml.SaveXml($doc, \"" +
                         output +
                         "\")\n"
                         "Xml.DestroyXmlDocument($doc)\n");
    // error.error stays false only if no Xml call in the script reported a failure.
    EXPECT_FALSE(run->error.error) << WideToUtf8(run->error.message);
    // SelectNodes yields the jobs in document order, so backup comes before report.
    EXPECT_EQ(TextOf(*run, u"$names"), "backup:copy;report:mail;");
    EXPECT_EQ(TypeOf(*run, u"$saved"), "bool");
    EXPECT_EQ(TextOf(*run, u"$saved"), "true");
    // The declaration gains encoding and standalone, owner is gone, backup is removed and the
    // added job is written self-closed. The extra blank lines come from whitespace text kept from
    // the input.
    EXPECT_EQ(TempFolder::Read(output), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
                                        "<jobs>\n" // the line break before </jobs> is its text
                                        "  <job name=\"report\">\n"
                                        "    <step>mail</step>\n"
                                        "  </job>\n\n"
                                        "  <job name=\"clean\"/>\n\n"
                                        "</jobs>\n");
}

TEST(XmlScript, HandlesOfADestroyedDocumentAreRefusedAndTheScriptGoesOn) {
    // $copy holds the same document handle as $doc, so destroying it through $doc also invalidates
    // $copy and the node handle $a taken from it.
    auto run = RunScript("$doc = Xml.OpenXmlDocument(\"<r><a>1</a></r>\")\n"
                         "$copy = $doc\n"
                         "$a = Xml.SelectSingleNode(Xml.GetRootNode($doc), \"r/a\")\n"
                         "$before = Xml.GetInnerText($a)\n"
                         "Xml.DestroyXmlDocument($doc)\n"
                         "$after = Xml.GetInnerText($a)\n"
                         "$root = Xml.GetRootNode($copy)\n"
                         "Xml.DestroyXmlDocument($copy)\n"
                         "$reached = \"yes\"\n");
    EXPECT_EQ(TextOf(*run, u"$before"), "1");
    // A refused call assigns none to its target instead of stopping the script.
    EXPECT_EQ(TypeOf(*run, u"$after"), "none");
    EXPECT_EQ(TypeOf(*run, u"$root"), "none");
    EXPECT_EQ(TextOf(*run, u"$reached"), "yes");
    EXPECT_EQ(TypeOf(*run, u"$doc"), "handle:Xml:XmlDocument"); // the variable keeps its type
    // The last refusal is the one left in the error field.
    EXPECT_TRUE(run->error.error);
    // The later failure replaced the earlier one; the second destroy reported nothing.
    EXPECT_EQ(WideToUtf8(run->error.message),
              "Xml.GetRootNode: invalid input argument 'handle:Xml:XmlDocument'.");
}

// The check pass sees the type of the last assignment; at run time the variable may still hold
// the document. The function tests the run-time type before it touches the handle object.
TEST(XmlScript, AHandleOfAnotherClassIsRefusedAtRunTime) {
    // The check pass takes $h to be a node because of the assignment in the branch. At run time
    // the branch never runs, so $h still holds the document and GetInnerText must refuse it.
    auto run = RunScript("$h = Xml.CreateXmlDocument()\n"
                         "If (false) {\n"
                         "  $h = Xml.GetRootNode($h)\n"
                         "}\n"
                         "$text = Xml.GetInnerText($h)\n");
    EXPECT_EQ(TypeOf(*run, u"$h"), "handle:Xml:XmlDocument");
    EXPECT_EQ(TypeOf(*run, u"$text"), "none");
    // The message names the class the function expected, not the one it was given.
    EXPECT_EQ(WideToUtf8(run->error.message),
              "Xml.GetInnerText: missing or invalid input argument 'handle:Xml:XmlNode'.");
}

// A loaded document is saved with every run of text in its place, and a document keeps its one
// root element: a second one is refused where it is added, not lost when the document is saved.
TEST(XmlScript, NothingOfADocumentIsLostOnTheWayToTheFile) {
    TempFolder folder;
    const std::string output = folder / "out.xml";
    // The loaded document already has its root element p, so adding a second child to the document
    // node is refused. Error.GetErrorMessage reads that refusal on the very next line.
    auto run = RunScript("$doc = Xml.OpenXmlDocument(\"<p>Hello <b>big</b> world</p>\")\n"
                         "$root = Xml.GetRootNode($doc)\n"
                         "$second = Xml.AddChildNode($root, \"second\")\n"
                         "$refusal = Error.GetErrorMessage()\n"
                         "$saved = Xml.SaveXml($doc, \"" +
                         output +
                         "\")\n"
                         "$empty = Xml.CreateXmlDocument()\n"
                         "$first = Xml.AddChildNode(Xml.GetRootNode($empty), \"first\")\n"
                         "Xml.RemoveNode($first)\n"
                         "$again = Xml.AddChildNode(Xml.GetRootNode($empty), \"again\")\n"
                         "$text = Xml.ExtractXml($empty)\n");
    EXPECT_EQ("none", TypeOf(*run, u"$second"));
    EXPECT_EQ("Xml.AddChildNode: the document has its root element already; a document has only one.",
              TextOf(*run, u"$refusal"));
    EXPECT_EQ("true", TextOf(*run, u"$saved"));
    // The text runs "Hello " and " world" around the b element are all written back in place on
    // one line.
    EXPECT_EQ(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n<p>Hello <b>big</b> world</p>\n",
        TempFolder::Read(output));
    EXPECT_EQ("handle:Xml:XmlNode", TypeOf(*run, u"$again")) << "a removed root element leaves room";
    // After RemoveNode the empty document accepts a new root element, and ExtractXml returns the
    // same text SaveXml would write.
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n<again/>\n",
              TextOf(*run, u"$text"));
}

} // namespace

// Trees a script builds with Xml.AddChildNode have no depth limit: they are written and freed
// without recursion. A document deeper than the loader's limit is written all the same; the
// loader then refuses it.
TEST(XmlScript, TreesOfAnyDepthAreExtractedAndDestroyed) {
    // 1000 is the loader's nesting limit named in the expected message, 1001 is one past it, and
    // 100000 exercises writing and freeing far beyond it.
    for (const int depth : {1000, 1001, 100000}) {
        SCOPED_TRACE(depth);
        // Each loop pass adds one child below the previous node, building a single chain that is
        // depth elements deep.
        auto run = RunScript("$doc = Xml.CreateXmlDocument()\n"
                             "$node = Xml.GetRootNode($doc)\n"
                             "$level = 0\n"
                             "While ($level < " +
                             std::to_string(depth) +
                             ") {\n"
                             "  $node = Xml.AddChildNode($node, \"n\")\n"
                             "  $level = $level + 1\n"
                             "}\n"
                             "$text = Xml.ExtractXml($doc)\n"
                             "Xml.DestroyXmlDocument($doc)\n"
                             "$again = Xml.OpenXmlDocument($text)\n");
        const std::string text = TextOf(*run, u"$text");
        // rfind with position 0 only matches at the start, so this checks a prefix.
        EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n<n>", 0), 0u);
        size_t starts = 0;
        // The innermost element has no children and is written as <n/>, so only depth - 1 opening
        // tags remain: 999 for depth 1000. Searching again from at + 3 skips the tag just counted.
        for (size_t at = text.find("<n>"); at != std::string::npos; at = text.find("<n>", at + 3)) {
            ++starts;
        }
        EXPECT_EQ(starts, static_cast<size_t>(depth - 1));
        EXPECT_NE(text.find("<n/>"), std::string::npos);
        const std::string message = WideToUtf8(run->error.message);
        // Whatever fails, it must not surface as a structured exception.
        EXPECT_EQ(message.find("Structured Exception"), std::string::npos) << message;
        // Up to 1000 levels OpenXmlDocument accepts the written text. Above that it refuses it,
        // and the error field holds the nesting message.
        if (depth <= 1000) {
            EXPECT_FALSE(run->error.error) << message;
            EXPECT_EQ(TypeOf(*run, u"$again"), "handle:Xml:XmlDocument");
        } else {
            EXPECT_TRUE(run->error.error);
            EXPECT_NE(message.find("nested more than 1000 levels"), std::string::npos) << message;
        }
    }
}
