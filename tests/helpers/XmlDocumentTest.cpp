// Behaviour that both XML layers share: loading, the tree, selection, serialisation and the
// protections against hostile documents. Every test runs against each layer.

#include "XmlTestLayers.h"
#include "helpers/TextConversion.h"
#include "helpers/XmlXerces.h"
#include "support/EntityLaughs.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Larkwheel::Helper::Utf8ToWide;

const std::u16string kWhileParsing = u"\r\nwhile parsing:\r\n";

// A folder of its own under the system's temporary folder, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("larkwheel-xml-") + test->test_suite_name() + "-" + test->name() +
                           "-" + std::to_string(std::random_device()());
        std::replace(name.begin(), name.end(), '/', '-');
        path_ = fs::temp_directory_path() / name;
        fs::create_directories(path_);
    }
    ~TempFolder() { fs::remove_all(path_); }

    // Writes `bytes` to `name` (UTF-8, may hold sub-folders) and returns the file's path.
    std::string Write(const std::string& name, const std::string& bytes) const {
        const fs::path file = path_ / fs::u8path(name);
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
        return file.string();
    }
    std::string Path(const std::string& name) const { return (path_ / fs::u8path(name)).string(); }

private:
    fs::path path_;
};

template <class Layer>
class XmlDocumentTest : public testing::Test {
protected:
    using Document = typename Layer::Document;
    using Node = typename Layer::Node;

    // The message of the layer's exception from loading `text`.
    static std::u16string ParseError(const std::string& text) {
        try {
            Layer::Parse(text);
        } catch (const typename Layer::Exception& e) {
            EXPECT_EQ(e.code, -1);
            return e.message;
        }
        ADD_FAILURE() << "loaded: " << text;
        return {};
    }
    static std::u16string OpenError(const std::string& path) {
        try {
            Layer::Open(path);
        } catch (const typename Layer::Exception& e) {
            return e.message;
        }
        ADD_FAILURE() << "opened: " << path;
        return {};
    }
    static std::u16string ToTextError(Document& document) {
        try {
            document.ToText();
        } catch (const typename Layer::Exception& e) {
            return e.message;
        }
        ADD_FAILURE() << "serialised";
        return {};
    }
    static std::u16string TextAt(Document& document, std::u16string_view path) {
        Node* node = document.GetRoot()->SelectSingleNode(path);
        EXPECT_NE(node, nullptr) << Larkwheel::Helper::WideToUtf8(path);
        return node != nullptr ? node->GetInnerText() : u"<missing>";
    }
};

class LayerNames {
public:
    template <class T>
    static std::string GetName(int) {
        return std::is_same_v<T, HelperLayer> ? "HelperLayer" : "GlobalLayer";
    }
};

using Layers = testing::Types<HelperLayer, GlobalLayer>;
TYPED_TEST_SUITE(XmlDocumentTest, Layers, LayerNames);

TYPED_TEST(XmlDocumentTest, RoundTripKeepsAttributesCdataAndNonAsciiText) {
    const std::string source = "<r z=\"\xC3\xA9t\xC3\xA9\" b=\"&lt;1&gt;\">"
                               "<a>caf\xC3\xA9 &amp; \xF0\x9F\x98\x80</a>"
                               "<b><![CDATA[<raw> & \xE2\x82\xAC]]></b><c/></r>";
    const std::string written = TypeParam::Parse(source)->ToText();
    EXPECT_EQ(written, kXmlDeclaration + "<r b=\"&lt;1>\" z=\"\xC3\xA9t\xC3\xA9\">\n\n"
                                         "  <a>caf\xC3\xA9 &amp; \xF0\x9F\x98\x80</a>\n\n"
                                         "  <b><![CDATA[<raw> & \xE2\x82\xAC]]></b>\n\n"
                                         "  <c/>\n\n"
                                         "</r>\n");

    auto reloaded = TypeParam::Parse(written);
    auto* r = reloaded->GetRoot()->SelectSingleNode(u"r");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetAttribute(u"z"), u"\u00E9t\u00E9");
    EXPECT_EQ(r->GetAttribute(u"b"), u"<1>");
    EXPECT_EQ(this->TextAt(*reloaded, u"r/a"), u"caf\u00E9 & \U0001F600");
    EXPECT_EQ(this->TextAt(*reloaded, u"r/b"), u"<raw> & \u20AC");
    EXPECT_NE(reloaded->ToText().find("<![CDATA[<raw> & \xE2\x82\xAC]]>"), std::string::npos);

    // A text-only element comes back byte for byte.
    const std::string plain = "<r>\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80</r>";
    EXPECT_EQ(TypeParam::Parse(plain)->ToText(), kXmlDeclaration + plain + "\n");
}

struct InnerTextCase {
    const char* xml;
    const char16_t* path;
    const char16_t* text;
};

TYPED_TEST(XmlDocumentTest, InnerTextIsTheLastTextChildOrTheCdataContent) {
    const std::vector<InnerTextCase> cases = {
        {"<r>\n  <a>x</a>\n</r>", u"r", u"\n"}, // the line break after the last child
        {"<r>\n  <a>x</a>\n</r>", u"r/a", u"x"},
        {"<r><a>x<b/>y</a></r>", u"r/a", u"y"}, // text runs are not joined
        {"<r><a><![CDATA[c]]>t</a></r>", u"r/a", u"c"},
        {"<r><a>t<![CDATA[c]]></a></r>", u"r/a", u"c"},
        {"<r><a><![CDATA[a]]><b/><![CDATA[c]]></a></r>", u"r/a", u"c"},
        {"<r><a><![CDATA[a]]]]><![CDATA[>b]]></a></r>", u"r/a", u"a]]>b"}, // adjacent sections join
        {"<r><a>x<!--note--><?pi data?></a></r>", u"r/a", u"x"},
        {"<r><a>x&#x20AC;&lt;y</a></r>", u"r/a", u"x\u20AC<y"},
        // An entity reference ends a run of text, and what it stands for is left out.
        {"<!DOCTYPE r [<!ENTITY e \"E<b>in</b>\">]><r><a>x&e;y</a></r>", u"r/a", u"y"},
        {"<!DOCTYPE r [<!ENTITY e \"E\">]><r><a>x&e;</a></r>", u"r/a", u"x"},
        {"<!DOCTYPE r [<!ENTITY e \"<![CDATA[c]]>\">]><r><a>x&e;</a></r>", u"r/a", u"x"},
        // Whitespace that the DTD makes ignorable is still the element's text.
        {"<!DOCTYPE r [<!ELEMENT r (a)><!ELEMENT a (#PCDATA)>]><r>\n <a>x</a>\n</r>", u"r", u"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        auto document = TypeParam::Parse(c.xml);
        EXPECT_EQ(this->TextAt(*document, c.path), c.text);
    }
}

// Every run of text is written back in its place among the child elements; only the blanks
// between the elements of element-only content are laid out anew (the last run of them stands
// before the children, as the element's text).
TYPED_TEST(XmlDocumentTest, MixedContentIsWrittenBackInPlace) {
    const struct {
        const char* xml;
        const char* written; // after the declaration, before the final line feed
    } cases[] = {
        {"<p>Hello <b>big</b> world</p>", "<p>Hello <b>big</b> world</p>"},
        {"<r>\n  <p>Hello <b>big</b> world</p>\n</r>", "<r>\n  <p>Hello <b>big</b> world</p></r>"},
        {"<p>a<b>b<c>c\n  </c>  </b>\n  <i/>d</p>", "<p>a<b>b<c>c\n  </c>  </b>\n  <i/>d</p>"},
        {"<p><a>t<![CDATA[c]]>u</a></p>", "<p>\n\n  <a>t<![CDATA[c]]>u</a>\n\n</p>"},
        {"<p>x<!--note-->y<b/></p>", "<p>xy<b/></p>"},
        {"<r><![CDATA[]]><a><![CDATA[x]]><b/></a></r>", "<r><![CDATA[]]><a><![CDATA[x]]><b/></a></r>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        const std::string written = TypeParam::Parse(c.xml)->ToText();
        EXPECT_EQ(kXmlDeclaration + c.written + "\n", written);
    }
}

// The scripts' layer edits documents after loading them.
TEST(XmlHelperLayerEdits, EditsKeepTheTextBesideChildElementsInPlace) {
    auto document = HelperLayer::Parse("<p>Hello <b>big</b> <i>bold</i> world</p>");
    auto* p = document->GetRoot()->SelectSingleNode(u"p");
    p->SelectSingleNode(u"b")->RemoveFromParent();
    p->AppendChild(HelperLayer::Element(u"u"));
    EXPECT_EQ(kXmlDeclaration + "<p>Hello  <i>bold</i> world<u/></p>\n", document->ToText());
    EXPECT_EQ(u" world", p->GetInnerText());

    // Setting the text replaces every run of it; the child elements stay.
    p->SetInnerText(u"new");
    EXPECT_EQ(u"new", p->GetInnerText());
    EXPECT_EQ(kXmlDeclaration + "<p>new<i>bold</i><u/></p>\n", document->ToText());
}

TYPED_TEST(XmlDocumentTest, LongTextsAndElementsFromEntitiesAreReadAsTheTreeHoldsThem) {
    // Far longer than the parser reads at once: each text still arrives whole.
    const std::string text(70000, 't');
    const std::string cdata(70000, 'c');
    auto document = TypeParam::Parse("<!DOCTYPE r [<!ENTITY e \"<b>in</b>\">]><r><a>" + text + "&#65;" +
                                     text + "</a><c><![CDATA[" + cdata + "]]></c><d>&e;</d></r>");
    EXPECT_EQ(this->TextAt(*document, u"r/a"), Utf8ToWide(text + "A" + text));
    EXPECT_EQ(this->TextAt(*document, u"r/c"), Utf8ToWide(cdata));
    EXPECT_EQ(document->GetRoot()->SelectSingleNode(u"r/d/b"), nullptr);
    EXPECT_NE(document->GetRoot()->SelectSingleNode(u"r/d"), nullptr);
}

TYPED_TEST(XmlDocumentTest, CdataIsWrittenBackAsCdataEvenWhenItHoldsTheClosingMarker) {
    auto document = TypeParam::Parse("<r><a><![CDATA[x]]>t</a><e><![CDATA[]]></e></r>");
    document->GetRoot()->SelectSingleNode(u"r/a")->SetInnerText(u"if a[b[0]]>c then");
    const std::string written = document->ToText();
    EXPECT_NE(written.find("<a><![CDATA[if a[b[0]]]]><![CDATA[>c then]]></a>"), std::string::npos) << written;
    EXPECT_NE(written.find("<e><![CDATA[]]></e>"), std::string::npos) << written;
    EXPECT_EQ(this->TextAt(*TypeParam::Parse(written), u"r/a"), u"if a[b[0]]>c then");
}

TYPED_TEST(XmlDocumentTest, CommentsAndProcessingInstructionsAreNotKept) {
    const std::string written =
        TypeParam::Parse("<?xml version=\"1.0\"?><!--top--><r><!--inner--><?pi data?><a/></r><!--end-->")
            ->ToText();
    EXPECT_EQ(written, kXmlDeclaration + "<r>\n\n  <a/>\n\n</r>\n");
}

TYPED_TEST(XmlDocumentTest, AttributesAreWrittenInUtf16CodeUnitOrder) {
    auto document = TypeParam::Parse("<r z=\"1\" b=\"2\" \xC3\xA9=\"3\" B=\"4\" _=\"5\"/>");
    EXPECT_EQ(document->ToText(), kXmlDeclaration + "<r B=\"4\" _=\"5\" b=\"2\" z=\"1\" \xC3\xA9=\"3\"/>\n");
    EXPECT_EQ(document->GetRoot()->SelectSingleNode(u"r")->GetAttribute(u"Z"), u"");
}

TYPED_TEST(XmlDocumentTest, PathsSelectByExactNamesBelowTheNode) {
    auto document = TypeParam::Parse("<r><a id=\"1\"/><a id=\"2\"><b>found</b></a><c/></r>");
    auto* root = document->GetRoot();

    EXPECT_EQ(root->SelectSingleNode(u"r/a/b"), nullptr); // only the first a is followed
    const auto bs = root->SelectNodes(u"r/a/b");
    ASSERT_EQ(bs.size(), 1u);
    EXPECT_EQ(bs[0]->GetInnerText(), u"found");

    for (const char16_t* path : {u"r/a", u"/r//a/"}) {
        const auto as = root->SelectNodes(path);
        ASSERT_EQ(as.size(), 2u);
        EXPECT_EQ(as[0]->GetAttribute(u"id"), u"1");
        EXPECT_EQ(as[1]->GetAttribute(u"id"), u"2");
    }
    for (const char16_t* path : {u"", u"/", u"//", u"R/a", u" r/a", u"r/a ", u"r/*", u"a"}) {
        EXPECT_EQ(root->SelectSingleNode(path), nullptr) << Larkwheel::Helper::WideToUtf8(path);
        EXPECT_TRUE(root->SelectNodes(path).empty()) << Larkwheel::Helper::WideToUtf8(path);
    }

    auto* r = root->SelectSingleNode(u"/r");
    ASSERT_NE(r, nullptr);
    auto* first = r->SelectSingleNode(u"a");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetAttribute(u"id"), u"1");
    auto* second = r->FindChild(u"a", first);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetAttribute(u"id"), u"2");
    EXPECT_EQ(r->FindChild(u"a", second), nullptr);
}

TYPED_TEST(XmlDocumentTest, BuiltTreeIsWrittenFromItsFirstElement) {
    typename TypeParam::Document document;
    EXPECT_EQ(this->ToTextError(document), u"Unexpected error parsing xml");

    auto* request = document.GetRoot()->AppendChild(TypeParam::Element(u"request"));
    document.GetRoot()->AppendChild(TypeParam::Element(u"ignored"));
    // A subtree made apart from any document joins the document when it is appended.
    auto part = TypeParam::Element(u"part");
    part->AppendChild(TypeParam::Element(u"leaf"))->SetInnerText(u"1 < 2");
    request->AppendChild(std::move(part));
    request->AppendChild(TypeParam::Element(u"empty"));
    request->SetInnerText(u"text");

    // Text beside child elements is written as it stands: laying it out would change the text.
    EXPECT_EQ(document.ToText(),
              kXmlDeclaration + "<request>text<part><leaf>1 &lt; 2</leaf></part><empty/></request>\n");
    // Serialising again rebuilds the same text.
    EXPECT_EQ(document.ToText(), document.ToText());
}

TYPED_TEST(XmlDocumentTest, NamespacePrefixesAreWrittenBackAsRead) {
    const std::string source =
        "<cfg:settings xmlns:cfg=\"urn:example\"><cfg:item>1</cfg:item></cfg:settings>";
    auto document = TypeParam::Parse(source);
    EXPECT_EQ(this->TextAt(*document, u"cfg:settings/cfg:item"), u"1");
    EXPECT_EQ(document->ToText(), kXmlDeclaration + "<cfg:settings xmlns:cfg=\"urn:example\">\n\n"
                                                    "  <cfg:item>1</cfg:item>\n\n"
                                                    "</cfg:settings>\n");
}

TYPED_TEST(XmlDocumentTest, SerialisingFailsWithXercesMessageForWhatXmlCannotHold) {
    for (const char16_t* name : {u"a b", u"", u"1st"}) {
        typename TypeParam::Document document;
        document.GetRoot()->AppendChild(TypeParam::Element(u"r"))->AppendChild(TypeParam::Element(name));
        EXPECT_EQ(this->ToTextError(document), u"invalid or illegal XML character");
    }
    typename TypeParam::Document document;
    document.GetRoot()->AppendChild(TypeParam::Element(u"r"))->SetInnerText(u"bell \u0007");
    EXPECT_EQ(this->ToTextError(document), u"invalid or illegal XML character");
    // The document stays usable.
    document.GetRoot()->SelectSingleNode(u"r")->SetInnerText(u"fine");
    EXPECT_EQ(document.ToText(), kXmlDeclaration + "<r>fine</r>\n");
}

TYPED_TEST(XmlDocumentTest, ParseErrorsNameXercesMessageAndTheText) {
    EXPECT_EQ(this->ParseError("<r>"),
              u"input ended before all started tags were ended; last tag started is 'r'" + kWhileParsing +
                  u"<r>");
    const std::u16string empty = this->ParseError("");
    EXPECT_GT(empty.size(), kWhileParsing.size());
    EXPECT_EQ(empty.substr(empty.size() - kWhileParsing.size()), kWhileParsing);
    const std::u16string nonAscii = this->ParseError("<\xC3\xA9t\xC3\xA9>");
    EXPECT_EQ(nonAscii.substr(nonAscii.size() - 5), u"<\u00E9t\u00E9>");
}

TYPED_TEST(XmlDocumentTest, FilesLoadFromTheirBytesUnderAnyPath) {
    TempFolder folder;
    const std::string path =
        folder.Write("dossier \xC3\xA9t\xC3\xA9/\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB.xml",
                     "<r><a>caf\xC3\xA9</a></r>");
    EXPECT_EQ(this->TextAt(*TypeParam::Open(path), u"r/a"), u"caf\u00E9");

    // The declared encoding of a file holds (it is ignored for text, which is UTF-8 already).
    const std::string latin1 =
        folder.Write("latin1.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>caf\xE9</r>");
    EXPECT_EQ(this->TextAt(*TypeParam::Open(latin1), u"r"), u"caf\u00E9");

    for (const std::string& unreadable :
         {folder.Path("missing.xml"), folder.Path("dossier \xC3\xA9t\xC3\xA9")}) {
        const std::u16string wide = Utf8ToWide(unreadable);
        EXPECT_EQ(this->OpenError(unreadable),
                  u"unable to open primary document entity '" + wide + u"'" + kWhileParsing + wide);
    }

    // A file past the limit is refused before its tree is built, with the file named.
    const std::string huge = folder.Write("huge.xml", "<r>");
    std::filesystem::resize_file(huge, Larkwheel::Helper::XmlCore::kLongestXmlFile + 1);
    EXPECT_EQ(this->OpenError(huge), u"the file is longer than 64 MiB, the most an XML document may take" +
                                         kWhileParsing + Utf8ToWide(huge));
}

// The documents refer to a local DTD that would add an attribute and to a local file whose
// unclosed tag would fail the load; neither may be read.
TYPED_TEST(XmlDocumentTest, OutsideResourcesAreNeverRead) {
    TempFolder folder;
    const std::string dtd = folder.Write("leak.dtd", "<!ATTLIST r leaked CDATA \"from the dtd\">");
    const std::string secret = folder.Write("secret.txt", "top secret <unclosed");
    const std::string dtdUrl = "file://" + dtd;
    const std::string secretUrl = "file://" + secret;

    // Given inside the document, the same declaration does add the attribute.
    auto inline_ = TypeParam::Parse("<!DOCTYPE r [<!ATTLIST r leaked CDATA \"inline\">]><r/>");
    EXPECT_EQ(inline_->GetRoot()->SelectSingleNode(u"r")->GetAttribute(u"leaked"), u"inline");

    const std::vector<std::string> documents = {
        "<!DOCTYPE r SYSTEM \"" + dtdUrl + "\"><r/>",
        "<!DOCTYPE r SYSTEM \"" + dtd + "\"><r/>",
        "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + dtdUrl + "\"> %p;]><r/>",
        "<!DOCTYPE r [<!ENTITY x SYSTEM \"" + secretUrl + "\">]><r>&x;</r>",
        "<!DOCTYPE r [<!ENTITY x SYSTEM \"http://127.0.0.1:9/x\">]><r>&x;</r>",
        "<r xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:noNamespaceSchemaLocation=\"" +
            dtdUrl + "\"/>",
    };
    for (const std::string& text : documents) {
        SCOPED_TRACE(text);
        std::unique_ptr<typename TypeParam::Document> document;
        ASSERT_NO_THROW(document = TypeParam::Parse(text));
        auto* r = document->GetRoot()->SelectSingleNode(u"r");
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->GetAttribute(u"leaked"), u"");
        EXPECT_EQ(document->ToText().find("secret"), std::string::npos);
    }

    // A file's relative reference is not followed either.
    const std::string file = folder.Write("doc.xml", "<!DOCTYPE r SYSTEM \"leak.dtd\"><r/>");
    EXPECT_EQ(TypeParam::Open(file)->GetRoot()->SelectSingleNode(u"r")->GetAttribute(u"leaked"), u"");
}

TYPED_TEST(XmlDocumentTest, EntityExpansionIsLimited) {
    std::u16string message;
    {
        SmallEntityExpansionLimit small;
        message = this->ParseError(EntityLaughs());
    }
    EXPECT_NE(message.find(u"entity expansions"), std::u16string::npos)
        << Larkwheel::Helper::WideToUtf8(message);
    EXPECT_NE(message.find(kWhileParsing + u"<?xml"), std::u16string::npos);

    // Ordinary use of entities is untouched.
    std::string many = "<r>";
    for (int i = 0; i < 100000; ++i) {
        many += "&amp;";
    }
    many += "</r>";
    EXPECT_EQ(this->TextAt(*TypeParam::Parse(many), u"r").size(), 100000u);
}

TYPED_TEST(XmlDocumentTest, NestingDepthIsLimited) {
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) {
            text += "<e>";
        }
        for (int i = 0; i < depth; ++i) {
            text += "</e>";
        }
        return text;
    };
    EXPECT_NO_THROW(TypeParam::Parse(nested(1000)));
    // The parse stops at the first element too deep: a document nested far deeper (whose full
    // parse would take minutes) is refused as soon.
    for (int depth : {1001, 200000}) {
        const std::u16string message = this->ParseError(nested(depth));
        EXPECT_EQ(message.substr(0, message.find(kWhileParsing)),
                  u"elements are nested more than 1000 levels deep")
            << depth;
    }
}

} // namespace
