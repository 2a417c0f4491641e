/*
 * Exercises the Xml function family through the function registry: registration and signatures,
 * building, saving and reopening, path selection, argument refusal, handle invalidation, edits,
 * write failures, entity handling and use from two threads. Every call goes through CallXml with
 * an ErrorObject. The fixture's Run and Failure clear that object first and then check whether the
 * call failed. Handles come back as Values and are passed in again as arguments, so node handles
 * stay tied to the document they came from. The family is installed during static initialisation,
 * before any test reaches the registry.
 */
#include "FunctionCalls.h"
#include "helpers/ErrorText.h"
#include "helpers/TextConversion.h"
#include "interpreter/FunctionRegistry.h"
#include "library/xml/XmlFamily.h"
#include "platform/system/LastError.h"
#include "support/EntityLaughs.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Larkwheel;
using Helper::Utf8ToWide;
using Helper::WideToUtf8;

namespace {

// The program installs every family before the registry is first used; so does this test.
const bool kXmlFamilyInstalled = (Library::Xml::InstallXmlFamily(), true);

// The declaration that starts every serialised document, both from ExtractXml and in files that
// SaveXml writes.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n";
// The type string that Type() reports for a node handle, both alone and as an array element.
const std::u16string kNodeType = u"handle:Xml:XmlNode";

using Arguments = std::vector<const Value*>;

// Xml.<name>: the result, or null when the call yields none.
std::unique_ptr<Value> CallXml(ErrorObject& errors, const std::u16string& name, const Arguments& arguments) {
    // A call that yields none returns null, so callers compare against nullptr rather than
    // checking a type.
    return CallFunction(errors, u"Xml", name, arguments);
}

// The text must be strictly longer than the end, so a message that is nothing but the end still
// fails the check; this proves the failure messages carry something before the parse context.
bool EndsWith(const std::u16string& text, const std::u16string& end) {
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A failed selection gives a non-null handle that is not valid, while a destroyed document leaves
// a null handle; this check rejects both.
bool HoldsLiveObject(const Value& handle) {
    return handle.GetHandle() != nullptr && handle.GetHandle()->IsValid();
}

// One ErrorObject serves every call in a test, and a temporary folder holds the files that are
// saved and read.
class XmlFunctions : public testing::Test {
protected:
    // A call that must succeed.
    std::unique_ptr<Value> Run(const std::u16string& name, const Arguments& arguments) {
        // Cleared first so that an error left by an earlier call cannot pass or fail this call's
        // check.
        errors.Clear();
        std::unique_ptr<Value> result = CallXml(errors, name, arguments);
        // A non-fatal expectation: the result is still returned, and the message printed names the
        // function and its error.
        EXPECT_FALSE(errors.error) << "Xml." << WideToUtf8(name) << ": " << WideToUtf8(errors.message);
        return result;
    }

    // A call that must fail: its message. A failed call yields none.
    std::u16string Failure(const std::u16string& name, const Arguments& arguments) {
        errors.Clear();
        std::unique_ptr<Value> result = CallXml(errors, name, arguments);
        // A failed call must also return null, not a none value.
        EXPECT_TRUE(errors.error) << "Xml." << WideToUtf8(name) << " did not fail";
        EXPECT_EQ(result, nullptr);
        return errors.message;
    }

    std::unique_ptr<Value> Open(const std::u16string& textOrPath) {
        // The temporary Value made by Text lives until the end of the full expression, which
        // covers the whole call.
        return Run(u"OpenXmlDocument", {Text(textOrPath).get()});
    }
    std::unique_ptr<Value> Root(const Value& document) { return Run(u"GetRootNode", {&document}); }
    std::unique_ptr<Value> Select(const Value& node, const std::u16string& path) {
        return Run(u"SelectSingleNode", {&node, Text(path).get()});
    }
    // Dereferences the result straight away, so it is only used where the call is expected to
    // succeed.
    std::u16string InnerText(const Value& node) { return Run(u"GetInnerText", {&node})->GetText(); }
    std::u16string Extract(const Value& document) { return Run(u"ExtractXml", {&document})->GetText(); }

    ErrorObject errors;
    TempFolder folder;
};

// The registry lookups use "xml" and "XML" against the family's "Xml", which shows that namespace
// names match regardless of case.
TEST_F(XmlFunctions, RegistersTheFifteenFunctionsWithTheirSignatures) {
    const std::vector<std::u16string> signatures = {
        u"handle:Xml:XmlDocument = Xml.CreateXmlDocument()",
        u"handle:Xml:XmlDocument = Xml.OpenXmlDocument(XmlStringOrXmlFile As string)",
        u"none = Xml.DestroyXmlDocument(XmlDocument As handle:Xml:XmlDocument)",
        u"handle:Xml:XmlNode = Xml.GetRootNode(XmlDocument As handle:Xml:XmlDocument)",
        u"handle:Xml:XmlNode = Xml.SelectSingleNode(ParentXmlNode As handle:Xml:XmlNode, XmlPath As string)",
        u"array:handle:Xml:XmlNode = Xml.SelectNodes(ParentXmlNode As handle:Xml:XmlNode, XmlPath As string)",
        u"handle:Xml:XmlNode = Xml.AddChildNode(ParentXmlNode As handle:Xml:XmlNode, NodeName As string)",
        u"none = Xml.SetInnerText(XmlNode As handle:Xml:XmlNode, Text As string)",
        u"string = Xml.GetInnerText(XmlNode As handle:Xml:XmlNode)",
        u"none = Xml.SetAttribute(XmlNode As handle:Xml:XmlNode, AttributeName As string, AttributeText As "
        u"string)",
        u"string = Xml.GetAttribute(XmlNode As handle:Xml:XmlNode, AttributeName As string)",
        u"string = Xml.ExtractXml(XmlDocument As handle:Xml:XmlDocument)",
        u"bool = Xml.SaveXml(XmlDocument As handle:Xml:XmlDocument, FilePath As string)",
        u"none = Xml.RemoveNode(XmlNode As handle:Xml:XmlNode)",
        u"none = Xml.RemoveAttribute(XmlNode As handle:Xml:XmlNode, AttributeName As string)",
    };
    FunctionRegistry& registry = FunctionRegistry::Instance();
    // The count must equal the 15 listed signatures, so the family registers no function beyond
    // them.
    EXPECT_EQ(registry.GetNamespaceFunctions(u"xml").size(), signatures.size());
    for (const std::u16string& signature : signatures) {
        // The name runs from after "Xml." up to the opening parenthesis: "... =
        // Xml.CreateXmlDocument()" gives "CreateXmlDocument".
        const size_t dot = signature.find(u"Xml.") + 4;
        const std::u16string name = signature.substr(dot, signature.find(u'(') - dot);
        const FunctionTemplate* function = registry.Find(u"XML", name);
        ASSERT_NE(function, nullptr) << WideToUtf8(name);
        EXPECT_EQ(function->DescribeSignature(), signature);
        EXPECT_EQ(function->GetKey(), name);
        // Every function in the family reports -1 here.
        EXPECT_EQ(function->GetRequiredParameterCount(), -1);
        EXPECT_EQ(function->GetDependencyDlls(), std::vector<std::u16string>{u"larkwheel-xml.so"});
    }
}

TEST_F(XmlFunctions, BuildsSavesAndReopensADocument) {
    auto document = Run(u"CreateXmlDocument", {});
    ASSERT_TRUE(HoldsLiveObject(*document));
    auto root = Root(*document);
    auto config = Run(u"AddChildNode", {root.get(), Text(u"config").get()});
    Run(u"SetAttribute", {config.get(), Text(u"zeta").get(), Text(u"1").get()});
    // The attributes are set zeta first, yet they serialise alphabetically. In "<2>" only '<' is
    // escaped, as the expected text shows.
    Run(u"SetAttribute", {config.get(), Text(u"alpha").get(), Text(u"<2>").get()});
    auto first = Run(u"AddChildNode", {config.get(), Text(u"item").get()});
    // Includes a character outside the Basic Multilingual Plane, a surrogate pair in UTF-16, which
    // must come out as four UTF-8 bytes and read back unchanged.
    Run(u"SetInnerText", {first.get(), Text(u"caf\u00E9 & \u20AC \U0001F600").get()});
    auto second = Run(u"AddChildNode", {config.get(), Text(u"item").get()});
    Run(u"SetInnerText", {second.get(), Text(u"second").get()});

    // The serialiser puts a blank line after each element inside config and indents children by
    // two spaces.
    const std::string expected = kDeclaration +
                                 "<config alpha=\"&lt;2>\" zeta=\"1\">\n\n"
                                 "  <item>caf\xC3\xA9 &amp; \xE2\x82\xAC \xF0\x9F\x98\x80</item>\n\n"
                                 "  <item>second</item>\n\n"
                                 "</config>\n";
    EXPECT_EQ(Extract(*document), Utf8ToWide(expected));

    // The file name holds a non-ASCII letter as UTF-8. The \x65 escape ends the hex escape before
    // it, so the 's' that follows is not read as a hex digit.
    const std::string path = folder / "donn\xC3\xA9\x65s.xml";
    auto saved = Run(u"SaveXml", {document.get(), Text(Utf8ToWide(path)).get()});
    EXPECT_EQ(saved->Type(), u"bool");
    EXPECT_EQ(saved->GetText(), u"true");
    // The file holds exactly the extracted text, byte for byte.
    EXPECT_EQ(TempFolder::Read(path), expected); // UTF-8 without a byte-order mark

    // The argument names an existing file, so the document is read from that file rather than
    // parsed as text.
    auto reopened = Open(Utf8ToWide(path));
    // Paths start at the root pseudo-node, so their first step is the name of the top element.
    auto items = Run(u"SelectNodes", {Root(*reopened).get(), Text(u"config/item").get()});
    EXPECT_EQ(items->Type(), u"array:handle:Xml:XmlNode");
    ASSERT_EQ(items->Elements().size(), 2u);
    EXPECT_EQ(items->Elements()[0]->Type(), kNodeType);
    EXPECT_EQ(InnerText(*items->Elements()[0]), u"caf\u00E9 & \u20AC \U0001F600");
    EXPECT_EQ(InnerText(*items->Elements()[1]), u"second");
    auto reopenedConfig = Select(*Root(*reopened), u"config");
    EXPECT_EQ(Run(u"GetAttribute", {reopenedConfig.get(), Text(u"alpha").get()})->GetText(), u"<2>");
    // Attribute names are case-sensitive, and an absent attribute gives an empty string rather
    // than a failure.
    EXPECT_EQ(Run(u"GetAttribute", {reopenedConfig.get(), Text(u"Alpha").get()})->GetText(), u"");
    EXPECT_EQ(Extract(*reopened), Utf8ToWide(expected));
}

// Text that names no readable file is parsed as XML. A missing file or a folder is therefore
// parsed as text and fails, and the message ends with the text that was parsed.
TEST_F(XmlFunctions, OpensAFileItNamesOrElseParsesTheTextItself) {
    auto parsed = Open(u"<r a=\"1\">text</r>");
    EXPECT_EQ(InnerText(*Select(*Root(*parsed), u"r")), u"text");

    const std::u16string missingFile = Utf8ToWide(folder / "missing.xml");
    const std::u16string aFolder = Utf8ToWide(folder.Path().string());
    for (const std::u16string& notAFile : {missingFile, aFolder}) {
        EXPECT_TRUE(EndsWith(Failure(u"OpenXmlDocument", {Text(notAFile).get()}),
                             u"\r\nwhile parsing:\r\n" + notAFile));
    }
    // Empty text fails as a parse error, with nothing after the parse context.
    EXPECT_TRUE(EndsWith(Failure(u"OpenXmlDocument", {Text(u"").get()}), u"\r\nwhile parsing:\r\n"));
}

TEST_F(XmlFunctions, SelectsNodesByPath) {
    auto document = Open(u"<r><a><b>1</b><b>2</b></a><c/><a><b>3</b></a></r>");
    auto root = Root(*document);
    EXPECT_EQ(InnerText(*Select(*root, u"r/a/b")), u"1");
    // Leading, doubled and trailing slashes are tolerated; this still reaches the first a, whose
    // first b holds 1.
    EXPECT_EQ(InnerText(*Select(*Select(*root, u"/r//a/"), u"b")), u"1");

    // SelectNodes collects matches under both a elements in document order, giving 1, 2, 3.
    auto all = Run(u"SelectNodes", {root.get(), Text(u"r/a/b").get()});
    std::vector<std::u16string> texts;
    for (const auto& node : all->Elements()) {
        texts.push_back(InnerText(*node));
    }
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"1", u"2", u"3"}));

    // No match gives an empty array of the node type, not none.
    auto none = Run(u"SelectNodes", {root.get(), Text(u"r/x").get()});
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->Type(), u"array:handle:Xml:XmlNode");
    EXPECT_TRUE(none->Elements().empty());

    // A selection that finds nothing gives a handle that holds no node.
    for (const char16_t* path : {u"", u"r/x", u"a"}) {
        // The three paths are an empty path, an absent child, and "a", which is not directly under
        // the root pseudo-node because r is.
        auto nothing = Select(*root, path);
        // The handle object exists but holds no node, which is why GetInnerText reports it as
        // invalid rather than missing.
        ASSERT_NE(nothing->GetHandle(), nullptr);
        EXPECT_FALSE(nothing->GetHandle()->IsValid());
        EXPECT_EQ(Failure(u"GetInnerText", {nothing.get()}),
                  u"Xml.GetInnerText: invalid input argument 'handle:Xml:XmlNode'.");
    }
}

TEST_F(XmlFunctions, RefusesMissingOrWrongArgumentsAndChangesNothing) {
    const std::u16string original = u"<r><a k=\"v\">t</a></r>";
    auto document = Open(original);
    auto root = Root(*document);
    auto node = Select(*root, u"r/a");
    auto nothing = Select(*root, u"r/x");
    // A node handle made with no object at all; SelectNodes reports it as invalid, just like a
    // failed selection.
    std::unique_ptr<Value> noObject(Value::CreateHandle(u"Xml", u"XmlNode", nullptr));
    auto path = Text(u"r");
    auto number = std::unique_ptr<Value>(Value::CreateNumericFromInt64(7));
    // Taken before any failing call, so the final comparison proves that none of them changed the
    // document.
    const std::u16string before = Extract(*document);

    // The wording differs by case: a document argument is "missing", a node argument that is
    // absent or not a node handle is "missing or invalid", and a node handle without a live node
    // is "invalid".
    const std::u16string noDocument = u": missing input argument 'handle:Xml:XmlDocument'.";
    const std::u16string badNode = u": missing or invalid input argument 'handle:Xml:XmlNode'.";
    const std::u16string deadNode = u": invalid input argument 'handle:Xml:XmlNode'.";
    struct Case {
        std::u16string function;
        Arguments arguments;
        std::u16string message; // after "Xml." and the function's name
    };
    // A number where text is expected counts as a missing argument, and a node handle passed as
    // the document gets the document message.
    const std::vector<Case> cases = {
        {u"OpenXmlDocument", {}, u": missing input argument 'XmlStringOrXmlFile'."},
        {u"OpenXmlDocument", {number.get()}, u": missing input argument 'XmlStringOrXmlFile'."},
        {u"DestroyXmlDocument", {node.get()}, noDocument},
        {u"GetRootNode", {}, u": missing or invalid input argument 'handle:Xml:XmlDocument'."},
        {u"GetRootNode", {node.get()}, u": missing or invalid input argument 'handle:Xml:XmlDocument'."},
        {u"SelectSingleNode", {document.get(), path.get()}, badNode},
        {u"SelectSingleNode", {nothing.get(), path.get()}, deadNode},
        {u"SelectSingleNode", {node.get()}, u": missing input argument 'XmlPath'."},
        {u"SelectNodes", {nullptr, path.get()}, badNode},
        {u"SelectNodes", {noObject.get(), path.get()}, deadNode},
        {u"SelectNodes", {node.get(), number.get()}, u": missing input argument 'XmlPath'."},
        {u"AddChildNode", {path.get(), path.get()}, badNode},
        {u"AddChildNode", {node.get()}, u": missing input argument 'NodeName'."},
        {u"SetInnerText", {node.get(), number.get()}, u": missing input argument 'Text'."},
        {u"GetInnerText", {}, badNode},
        {u"SetAttribute", {nothing.get(), path.get(), path.get()}, deadNode},
        {u"SetAttribute",
         {node.get(), number.get(), path.get()},
         u": missing input argument 'AttributeName'."},
        {u"SetAttribute",
         {node.get(), path.get(), number.get()},
         u": missing input argument 'AttributeText'."},
        {u"GetAttribute", {node.get()}, u": missing input argument 'AttributeName'."},
        {u"ExtractXml", {node.get()}, noDocument},
        {u"SaveXml", {root.get(), path.get()}, noDocument},
        {u"SaveXml", {document.get()}, u": missing input argument 'FilePath'."},
        {u"RemoveNode", {nothing.get()}, deadNode},
        {u"RemoveAttribute", {node.get(), nullptr}, u": missing input argument 'AttributeName'."},
    };
    for (const Case& test : cases) {
        // Each message is "Xml.", then the function's name, then the case's suffix.
        EXPECT_EQ(Failure(test.function, test.arguments), u"Xml." + test.function + test.message);
    }
    EXPECT_EQ(Extract(*document), before);
}

TEST_F(XmlFunctions, DestroyingADocumentInvalidatesEveryHandleTakenFromIt) {
    auto document = Open(u"<r><a>1</a><a>2</a></r>");
    // The clone must stop reaching the document when the original is destroyed, as the checks
    // below require.
    std::unique_ptr<Value> documentCopy(Value::Clone(document.get()));
    auto root = Root(*document);
    auto a = Select(*root, u"r/a");
    std::unique_ptr<Value> aCopy(Value::Clone(a.get()));
    auto all = Run(u"SelectNodes", {root.get(), Text(u"r/a").get()});
    auto added = Run(u"AddChildNode", {a.get(), Text(u"n").get()});
    // Even the handle from an empty selection is included among those expected to lose their
    // object.
    auto nothing = Select(*root, u"x");

    EXPECT_EQ(Run(u"DestroyXmlDocument", {document.get()}), nullptr);
    // A successful destroy leaves the platform's last error at 0.
    EXPECT_EQ(Platform::GetLastError(), 0u);

    // The script's variables keep their types, but none of them reaches an object any more.
    std::vector<const Value*> handles = {document.get(), documentCopy.get(), root.get(),   a.get(),
                                         aCopy.get(),    added.get(),        nothing.get()};
    for (const auto& element : all->Elements()) {
        handles.push_back(element.get());
    }
    for (const Value* handle : handles) {
        // Every handle loses its object, including clones, nodes added later, and the elements of
        // the array.
        EXPECT_EQ(handle->GetHandle(), nullptr) << WideToUtf8(handle->Type());
    }
    EXPECT_EQ(documentCopy->Type(), u"handle:Xml:XmlDocument");
    EXPECT_EQ(aCopy->Type(), kNodeType);

    // After the destroy the messages differ by function: node functions and GetRootNode say
    // "invalid", while ExtractXml and SaveXml say "missing".
    EXPECT_EQ(Failure(u"GetInnerText", {aCopy.get()}),
              u"Xml.GetInnerText: invalid input argument 'handle:Xml:XmlNode'.");
    EXPECT_EQ(Failure(u"SetAttribute", {added.get(), Text(u"k").get(), Text(u"v").get()}),
              u"Xml.SetAttribute: invalid input argument 'handle:Xml:XmlNode'.");
    EXPECT_EQ(Failure(u"AddChildNode", {all->Elements()[1].get(), Text(u"k").get()}),
              u"Xml.AddChildNode: invalid input argument 'handle:Xml:XmlNode'.");
    EXPECT_EQ(Failure(u"GetRootNode", {documentCopy.get()}),
              u"Xml.GetRootNode: invalid input argument 'handle:Xml:XmlDocument'.");
    EXPECT_EQ(Failure(u"ExtractXml", {documentCopy.get()}),
              u"Xml.ExtractXml: missing input argument 'handle:Xml:XmlDocument'.");
    EXPECT_EQ(Failure(u"SaveXml", {documentCopy.get(), Text(Utf8ToWide(folder / "x.xml")).get()}),
              u"Xml.SaveXml: missing input argument 'handle:Xml:XmlDocument'.");
    // A second destroy, through the same value or a copy, frees nothing and reports nothing.
    EXPECT_EQ(Run(u"DestroyXmlDocument", {document.get()}), nullptr);
    // Run checks that the call through the clone raises no error, and the call returns none.
    EXPECT_EQ(Run(u"DestroyXmlDocument", {documentCopy.get()}), nullptr);
}

TEST_F(XmlFunctions, ChangesTextsAttributesAndChildren) {
    auto document = Open(u"<r><c><![CDATA[old]]></c><p k=\"v\"><q>t</q></p><s/></r>");
    auto root = Root(*document);
    auto c = Select(*root, u"r/c");
    auto p = Select(*root, u"r/p");
    auto q = Select(*p, u"q");
    auto s = Select(*root, u"r/s");

    // The CDATA section keeps its form, so "<x>" is written unescaped inside it.
    Run(u"SetInnerText", {c.get(), Text(u"new <x>").get()}); // a CDATA node stays one
    // Removing an attribute the node does not have is not an error.
    Run(u"RemoveAttribute", {s.get(), Text(u"absent").get()});
    Run(u"RemoveAttribute", {p.get(), Text(u"k").get()});
    // With its attribute gone, p is written with its child q indented on its own lines.
    EXPECT_EQ(Extract(*document),
              Utf8ToWide(kDeclaration + "<r>\n\n  <c><![CDATA[new <x>]]></c>\n\n"
                                        "  <p>\n    <q>t</q>\n  </p>\n\n  <s/>\n\n</r>\n"));

    // A removed node leaves the text, but the handles on it and below it still work.
    Run(u"RemoveNode", {p.get()});
    Run(u"RemoveNode", {root.get()}); // the root pseudo-node has no parent: nothing changes
    EXPECT_EQ(Extract(*document),
              Utf8ToWide(kDeclaration + "<r>\n\n  <c><![CDATA[new <x>]]></c>\n\n  <s/>\n\n</r>\n"));
    // The detached q still holds its text and takes changes, and the handle on its removed parent
    // p still finds it.
    EXPECT_EQ(InnerText(*q), u"t");
    Run(u"SetInnerText", {q.get(), Text(u"u").get()});
    EXPECT_EQ(InnerText(*Select(*p, u"q")), u"u");
}

TEST_F(XmlFunctions, ADocumentThatCannotBeWrittenFailsAndLeavesTheFile) {
    auto empty = Run(u"CreateXmlDocument", {});
    // A new document with no element cannot be extracted, and this message has no "Xml." prefix.
    EXPECT_EQ(Failure(u"ExtractXml", {empty.get()}), u"Unexpected error parsing xml");
    Run(u"AddChildNode", {Root(*empty).get(), Text(u"top").get()});
    // A single empty top element is written self-closing, with no blank lines.
    EXPECT_EQ(Extract(*empty), Utf8ToWide(kDeclaration + "<top/>\n"));

    // Names are not tested when nodes are added; the document then cannot be serialised.
    auto document = Open(u"<r/>");
    // The name "two words" is accepted and a live node comes back, even though it breaks
    // serialisation later.
    auto added = Run(u"AddChildNode", {Select(*Root(*document), u"r").get(), Text(u"two words").get()});
    EXPECT_TRUE(HoldsLiveObject(*added));
    const std::u16string message = Failure(u"ExtractXml", {document.get()});
    EXPECT_FALSE(message.empty());
    // The message does not start with the function name.
    EXPECT_NE(message.rfind(u"Xml.", 0), 0u);
    const std::string path = folder.Write("kept.xml", "old content");
    // SaveXml fails with the same message, and the file keeps its old content, so nothing is
    // written when the document cannot be serialised.
    EXPECT_EQ(Failure(u"SaveXml", {document.get(), Text(Utf8ToWide(path)).get()}), message);
    EXPECT_EQ(TempFolder::Read(path), "old content");
}

TEST_F(XmlFunctions, SaveXmlReplacesTheWholeFileOrReportsTheFileError) {
    auto document = Open(u"<r/>");
    // The old content is longer than the new document, so the check below shows the file is
    // truncated and not just overwritten at its start.
    const std::string path = folder.Write("long.xml", std::string(4096, 'x'));
    Run(u"SaveXml", {document.get(), Text(Utf8ToWide(path)).get()});
    EXPECT_EQ(TempFolder::Read(path), kDeclaration + "<r/>\n");

    const std::string inMissingFolder = folder / "missing/r.xml";
    // The error is the platform's path-not-found text, and no file is created.
    EXPECT_EQ(Failure(u"SaveXml", {document.get(), Text(Utf8ToWide(inMissingFolder)).get()}),
              Helper::GetErrorText(Platform::kErrorPathNotFound));
    EXPECT_FALSE(std::filesystem::exists(inMissingFolder));
}

TEST_F(XmlFunctions, LoadingFetchesNothingFromOutsideAndStopsRunawayEntities) {
    const std::string secret = folder.Write("secret.txt", "secret");
    const std::string path =
        folder.Write("doc.xml", "<!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + secret + "\">]><r>&x;</r>");
    auto document = Open(Utf8ToWide(path));
    EXPECT_EQ(Extract(*document).find(u"secret"), std::u16string::npos);

    std::u16string message;
    {
        // The limit is lowered only inside this block, so that EntityLaughs' document exceeds it.
        SmallEntityExpansionLimit small;
        message = Failure(u"OpenXmlDocument", {Text(Utf8ToWide(EntityLaughs())).get()});
    }
    EXPECT_NE(message.find(u"entity expansions"), std::u16string::npos) << WideToUtf8(message);
}

// Two scripts in one process, each with its own documents, as in the editor.
TEST_F(XmlFunctions, ScriptsOnTwoThreadsUseTheirOwnDocuments) {
    // Each thread has its own ErrorObject. The loop stops after 50 rounds or at the first error,
    // and allWell is reset every round, so it reflects the last round run.
    auto script = [](const std::u16string& name, bool& allWell) {
        ErrorObject errors;
        for (int round = 0; round < 50 && !errors.error; ++round) {
            auto source = Text(u"<r><a>" + name + u"</a></r>");
            auto document = CallXml(errors, u"OpenXmlDocument", {source.get()});
            auto root = CallXml(errors, u"GetRootNode", {document.get()});
            auto top = CallXml(errors, u"SelectSingleNode", {root.get(), Text(u"r").get()});
            auto added = CallXml(errors, u"AddChildNode", {top.get(), Text(u"second").get()});
            auto text = CallXml(errors, u"ExtractXml", {document.get()});
            // text is null when a call failed, and the && stops before it is dereferenced.
            allWell = text && text->GetText().find(u"<a>" + name + u"</a>") != std::u16string::npos;
            CallXml(errors, u"DestroyXmlDocument", {document.get()});
            allWell = allWell && !errors.error;
        }
    };
    bool firstWell = false;
    bool secondWell = false;
    // std::ref lets each thread write the caller's flag; without it std::thread would pass a copy.
    std::thread first(script, u"one", std::ref(firstWell));
    std::thread second(script, u"two", std::ref(secondWell));
    // Both threads are joined before their flags are read.
    first.join();
    second.join();
    EXPECT_TRUE(firstWell);
    EXPECT_TRUE(secondWell);
}

} // namespace
