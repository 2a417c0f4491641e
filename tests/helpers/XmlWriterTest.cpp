// Serialising writes what Xerces' DOM serialiser writes for the same elements, and trees of any
// depth are written and freed without recursion.

#include "helpers/XmlWriter.h"

#include "XmlTestLayers.h"
#include "helpers/TextConversion.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

namespace xerces = XERCES_CPP_NAMESPACE;
using Larkwheel::Helper::Xml::XmlDocument;
using Larkwheel::Helper::Xml::XmlNode;

// What Xerces' own DOM parser and pretty-printing serialiser make of `text`: the reference.
std::string XercesRoundTrip(const std::string& text) {
    xerces::XercesDOMParser parser;
    parser.setDoNamespaces(false);
    parser.setCreateEntityReferenceNodes(false);
    xerces::MemBufInputSource input(reinterpret_cast<const XMLByte*>(text.data()), text.size(), u"test");
    parser.parse(input);
    xerces::DOMImplementation* implementation =
        xerces::DOMImplementationRegistry::getDOMImplementation(u"LS");
    xerces::DOMLSSerializer* serializer = implementation->createLSSerializer();
    serializer->getDomConfig()->setParameter(xerces::XMLUni::fgDOMXMLDeclaration, true);
    serializer->getDomConfig()->setParameter(xerces::XMLUni::fgDOMWRTFormatPrettyPrint, true);
    xerces::MemBufFormatTarget target;
    xerces::DOMLSOutput* output = implementation->createLSOutput();
    output->setByteStream(&target);
    serializer->write(parser.getDocument(), output);
    output->release();
    serializer->release();
    return std::string(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
}

// A random element whose content is laid out when written: text (or a CDATA section) when it has
// no child element, only blanks and line breaks before its children when it has some. (Text beside
// child elements is written as it stands, where Xerces' layout would change it.)
void AppendRandomElement(std::mt19937& random, int depth, std::string& text) {
    static const char* const names[] = {"a", "b", "item", "x-y.1", "_z"};
    static const char* const values[] = {"",         "1",    "a&amp;b", "&lt;&gt;",
                                         "q&quot;'", "t\tn", "&#10;",   "caf\xC3\xA9"};
    static const char* const texts[] = {"",    "word", "two\nlines", "\n  ",   "\n\n    ",
                                        "   ", "\r\n", "&amp; &lt;", "]]&gt;", "\xF0\x9F\x98\x80",
                                        " \n"};
    const std::string name = names[random() % std::size(names)];
    text += "<" + name;
    for (int i = 0, count = static_cast<int>(random() % 3); i < count; ++i) {
        text += " k" + std::to_string(i) + "=\"" + values[random() % std::size(values)] + "\"";
    }
    text += ">";
    static const char* const blanks[] = {"", "\n  ", "\n\n    ", "   ", "\r\n", " \n"};
    const int children = depth > 0 ? static_cast<int>(random() % 4) : 0;
    if (children > 0) {
        text += blanks[random() % std::size(blanks)];
    } else if (random() % 4 == 0) {
        text += std::string("<![CDATA[") + (random() % 2 ? "raw <&>" : "") + "]]>";
    } else {
        text += texts[random() % std::size(texts)];
    }
    for (int i = 0; i < children; ++i) {
        AppendRandomElement(random, depth - 1, text);
    }
    text += "</" + name + ">";
}

class XmlWriting : public testing::Test {
protected:
    Larkwheel::Helper::XmlCore::XercesUse<Larkwheel::Helper::Xml::XmlLayer> xerces_;
};

TEST_F(XmlWriting, WritesWhatXercesWritesForTheSameElements) {
    std::vector<std::string> documents = {
        "<r/>",
        "<r>t</r>",
        "<r a=\"1\" b=\"&lt;&amp;&gt;&quot;'\"/>",
        "<r>\n  <a/></r>",
        "<r>\n<a>\n    <b/></a></r>",
        "<r>  <a><b><c>deep</c><c/></b></a></r>",
        "<r>\r\n   <a>\n\n</a><b>\r</b></r>",
    };
    std::mt19937 random(20261215);
    for (int i = 0; i < 300; ++i) {
        std::string text;
        AppendRandomElement(random, 5, text);
        documents.push_back(text);
    }
    for (const std::string& text : documents) {
        XmlDocument document;
        ASSERT_NO_THROW(document.LoadText(text)) << text;
        EXPECT_EQ(document.ToText(), XercesRoundTrip(text)) << text;
    }
}

TEST_F(XmlWriting, SplitsCdataAtEachEndMarker) {
    Xml::XmlDocument document("<r><![CDATA[a]]]]><![CDATA[>b]]><![CDATA[]]]]><![CDATA[>]]></r>", true);
    EXPECT_EQ(document.ToText(), kXmlDeclaration + "<r><![CDATA[a]]]]><![CDATA[>b]]]]><![CDATA[>]]></r>\n");
}

TEST_F(XmlWriting, ASurrogatePairIsOneCharacterAndALoneSurrogateNone) {
    XmlDocument document;
    XmlNode* r = document.GetRoot()->AppendChild(std::make_unique<XmlNode>(u"r"));
    r->SetInnerText(u"\U0001F600");
    EXPECT_EQ(document.ToText(), kXmlDeclaration + "<r>\xF0\x9F\x98\x80</r>\n");
    for (const char16_t* text : {u"\xD83D", u"\xDE00x", u"x\xD83D"}) {
        r->SetInnerText(text);
        EXPECT_THROW(document.ToText(), Larkwheel::Helper::Exception);
    }
}

// A chain of `depth` elements appended one inside the other, as a script builds it.
void AppendChain(XmlNode& top, int depth) {
    XmlNode* node = &top;
    for (int level = 0; level < depth; ++level) {
        node = node->AppendChild(std::make_unique<XmlNode>(u"n"));
    }
}

TEST_F(XmlWriting, TreesOfAnyDepthAreWrittenInTimeAndSpaceOfTheirSize) {
    for (const int depth : {1000, 1001, 100000, 300000}) {
        SCOPED_TRACE(depth);
        auto document = std::make_unique<XmlDocument>();
        AppendChain(*document->GetRoot(), depth);
        const std::string text = document->ToText();
        // Each level is a start and an end line, indented by at most the writer's limit.
        const size_t maxLine = 2 * Larkwheel::Helper::XmlCore::XmlTextWriter::kMaxIndentLevel + 8;
        EXPECT_LE(text.size(), kXmlDeclaration.size() + 2 * static_cast<size_t>(depth) * maxLine);
        EXPECT_EQ(text.compare(text.size() - 6, 6, "</n>\n\n") == 0 ||
                      text.compare(text.size() - 5, 5, "</n>\n") == 0,
                  true);
        document.reset(); // freed one node at a time
    }
}

TEST_F(XmlWriting, ATreeWithinTheIndentLimitIsIndentedByLevel) {
    XmlDocument document;
    AppendChain(*document.GetRoot(), 3);
    EXPECT_EQ(document.ToText(), kXmlDeclaration + "<n>\n\n  <n>\n    <n/>\n  </n>\n\n</n>\n");
}

} // namespace
