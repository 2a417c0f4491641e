// What each XML layer offers on its own, and both layers used from several threads at once.

#include "XmlTestLayers.h"
#include "helpers/TextConversion.h"

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace HelperXml = Larkwheel::Helper::Xml;

// ---- the interpreter's and library's layer ----

TEST(HelperXmlDocument, LoadReplacesTheTreeOnlyWhenItSucceeds) {
    // The first load builds a tree that the second replaces entirely, so no "first" element is
    // left. The two failing loads after it must leave the "second" tree in place, which the last
    // check reads.
    HelperXml::XmlDocument document;
    document.LoadText("<first><a>1</a></first>");
    document.LoadText("<second><a>2</a></second>");
    // Paths start at the document element's name, because GetRoot returns the pseudo-node above
    // it; a path that matches nothing gives null.
    EXPECT_EQ(document.GetRoot()->SelectSingleNode(u"first"), nullptr);
    // Malformed text and a path that does not exist both throw the helper exception, and neither
    // may disturb the tree of the earlier successful load.
    EXPECT_THROW(document.LoadText("<broken>"), Larkwheel::Helper::Exception);
    EXPECT_THROW(document.LoadFile("/nonexistent/larkwheel.xml"), Larkwheel::Helper::Exception);
    EXPECT_EQ(document.GetRoot()->SelectSingleNode(u"second/a")->GetInnerText(), u"2");
}

TEST(HelperXmlNode, AttributesAreSetReplacedAndRemovedByExactName) {
    HelperXml::XmlDocument document;
    auto* node = document.GetRoot()->AppendChild(std::make_unique<HelperXml::XmlNode>(u"n"));
    // Setting "z" a second time leaves one z with value 3 rather than adding another. The written
    // text puts b before z, although z was set first.
    node->SetAttribute(u"z", u"1");
    node->SetAttribute(u"b", u"2");
    node->SetAttribute(u"z", u"3");
    // "B" differs from "b" only in case, so removal matches attribute names case-sensitively.
    node->RemoveAttribute(u"B"); // absent: nothing happens
    EXPECT_EQ(document.ToText(), kXmlDeclaration + "<n b=\"2\" z=\"3\"/>\n");
    node->RemoveAttribute(u"b");
    // A removed or missing attribute reads as the empty string rather than throwing.
    EXPECT_EQ(node->GetAttribute(u"b"), u"");
    EXPECT_EQ(document.ToText(), kXmlDeclaration + "<n z=\"3\"/>\n");
}

TEST(HelperXmlNode, RemovedNodeLeavesTheDocumentButStaysUsable) {
    HelperXml::XmlDocument document;
    document.LoadText("<r><a><b>kept</b></a><a>second</a><c/></r>");
    auto* root = document.GetRoot();
    // "r/a" selects the first of the two a elements in document order. The pointer is kept and
    // used after that element has been removed.
    auto* first = root->SelectSingleNode(u"r/a");
    auto* c = root->SelectSingleNode(u"r/c");

    first->RemoveFromParent();
    // The expected text shows the writer's layout of the document element's children: each child
    // sits on its own line, indented two spaces, with a blank line between them.
    EXPECT_EQ(document.ToText(), kXmlDeclaration + "<r>\n\n  <a>second</a>\n\n  <c/>\n\n</r>\n");
    // Once the first a is gone, the same path resolves to the former second a.
    EXPECT_EQ(root->SelectSingleNode(u"r/a")->GetInnerText(), u"second");
    // The detached subtree can still be read and changed.
    EXPECT_EQ(first->SelectSingleNode(u"b")->GetInnerText(), u"kept");
    first->SetInnerText(u"changed");
    EXPECT_EQ(first->GetInnerText(), u"changed");

    // Removing it again, or removing the root pseudo-node, changes nothing.
    const std::string before = document.ToText();
    // The whole text is compared with `before`, so a second removal of a detached node and a
    // removal of the pseudo-root are both shown to change nothing.
    first->RemoveFromParent();
    root->RemoveFromParent();
    EXPECT_EQ(document.ToText(), before);

    // c was selected before its sibling left the tree, and its pointer still works.
    c->RemoveFromParent();
    EXPECT_EQ(document.ToText(), kXmlDeclaration + "<r>\n\n  <a>second</a>\n\n</r>\n");
}

// ---- the global-namespace layer ----

TEST(GlobalXmlDocument, RequestOfCdataStatementsSurvivesTheExchange) {
    // Both statements hold characters that text content would have to escape. The second also
    // holds "]]>", which cannot stand inside one CDATA section, and non-ASCII letters; all must
    // read back unchanged.
    const std::vector<std::u16string> statements = {
        u"SELECT * FROM Jobs WHERE JobName = 'a < b & c'",
        u"UPDATE Jobs SET JobDescription = 'x]]>y \u00E9\u20AC' WHERE JobID = '1'",
    };
    Xml::XmlDocument request;
    // The bool passed to the node constructor chooses CDATA content. The request element gets
    // false, and each statement gets true and is written as <![CDATA[...
    auto* element = request.GetRoot()->AppendChild(std::make_unique<Xml::XmlNode>(u"request", false));
    for (const auto& sql : statements) {
        element->AppendChild(std::make_unique<Xml::XmlNode>(u"statement", true))->SetInnerText(sql);
    }
    const std::string text = request.ToText();
    // rfind with a start position of 0 can only match at offset 0, so this is a prefix test; the
    // full text is streamed on failure.
    EXPECT_EQ(text.rfind(kXmlDeclaration + "<request>\n\n  <statement><![CDATA[SELECT", 0), 0u) << text;

    // With true, the string is parsed as XML text; GlobalLayer::Open passes false together with a
    // file path.
    Xml::XmlDocument received(text, true);
    const auto nodes = received.GetRoot()->SelectNodes(u"request/statement");
    // ASSERT stops the test on a count mismatch, so the indexed loop below never reads past either
    // vector.
    ASSERT_EQ(nodes.size(), statements.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_EQ(nodes[i]->GetInnerText(), statements[i]);
    }
}

TEST(GlobalXmlDocument, ResponseIsReadByNamesChildrenAndAnsiText) {
    Xml::XmlDocument response(
        "<response result=\"0\"><row><JobName>\xE2\x82\xAC \xD0\x96</JobName><IsActive>true</IsActive>"
        "</row></response>",
        true);
    auto* root = response.GetRoot();
    EXPECT_EQ(root->SelectSingleNode(u"response")->GetAttribute(u"result"), u"0");
    // GetChildNodes returns the row's element children in document order, so column 0 is JobName
    // and column 1 is IsActive.
    const auto columns = root->SelectSingleNode(u"response/row")->GetChildNodes();
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0]->GetName(), u"JobName");
    EXPECT_EQ(columns[0]->GetInnerTextAnsi(), "\x80 ?"); // code page 1252 has the euro, not the Zhe
    EXPECT_EQ(columns[1]->GetName(), u"IsActive");
    EXPECT_EQ(columns[1]->GetInnerTextAnsi(), "true");
}

TEST(GlobalXmlDocument, FailedLoadingConstructorThrowsAndReleasesTheLock) {
    try {
        // This layer loads in its constructor, so a parse failure has to come out of the
        // constructor itself; reaching FAIL means the text loaded.
        Xml::XmlDocument broken("<response>", true);
        FAIL() << "loaded";
    } catch (const Quorvane::Exception& e) {
        // The code is -1, and the message ends with CRLF followed by the input text. The last 12
        // characters cover the 2 of CRLF and the 10 of "<response>".
        EXPECT_EQ(e.code, -1);
        EXPECT_EQ(e.message.substr(e.message.size() - 12), u"\r\n<response>");
    }
    // Another thread can load at once: the failed constructor left the layer's lock free.
    std::thread other([] { Xml::XmlDocument fine("<ok/>", true); });
    // The test depends on this join returning, which needs the other thread's constructor to get
    // the layer's lock.
    other.join();
}

// ---- both layers at once ----

// Documents of both layers are made, loaded, edited, written and destroyed on several threads at
// once, so Xerces is started and stopped concurrently too.
TEST(XmlThreads, DocumentsOfBothLayersWorkOnSeveralThreadsAtOnce) {
    // 4 threads of 150 rounds each write 600 documents and read each of them back.
    constexpr int kThreads = 4;
    constexpr int kRounds = 150;
    std::atomic<int> failures{0};
    auto work = [&failures](int thread) {
        for (int round = 0; round < kRounds; ++round) {
            const std::string value = std::to_string(thread) + "-" + std::to_string(round);
            const std::string text = "<r><item>" + value + "</item><item>x</item></r>";
            try {
                std::string written;
                // The parity of thread plus round alternates the layers within each thread and
                // across threads. For example, in round 0 thread 0 uses the helper layer while
                // thread 1 uses the global one.
                if ((thread + round) % 2 == 0) {
                    auto document = HelperLayer::Parse(text);
                    document->GetRoot()->SelectSingleNode(u"r")->AppendChild(HelperLayer::Element(u"added"));
                    written = document->ToText();
                } else {
                    auto document = GlobalLayer::Parse(text);
                    document->GetRoot()->SelectSingleNode(u"r")->AppendChild(GlobalLayer::Element(u"added"));
                    written = document->ToText();
                }
                // Every written text is read back by the global layer, whichever layer wrote it,
                // so half the rounds also check that one layer reads the other's output.
                auto reread = GlobalLayer::Parse(written);
                const auto items = reread->GetRoot()->SelectNodes(u"r/item");
                // A round fails if there are not exactly two items, if the first item's text
                // differs from its thread-round value (for example "2-37"), or if the appended
                // element is missing.
                if (items.size() != 2 || Larkwheel::Helper::WideToUtf8(items[0]->GetInnerText()) != value ||
                    reread->GetRoot()->SelectSingleNode(u"r/added") == nullptr) {
                    ++failures;
                }
            } catch (...) {
                // Exceptions are counted rather than allowed to leave the thread, where an
                // uncaught exception would call std::terminate.
                ++failures;
            }
        }
    };
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
        threads.emplace_back(work, thread);
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // failures is read only after every thread has been joined, so every increment is seen here.
    EXPECT_EQ(failures, 0);
}

} // namespace
