#include "data/RequestDocumentWriter.h"

#include "data/XmlValueText.h"

namespace DataManager {

namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n";
// Where the version's last digit stands in the declaration.
constexpr size_t kMinorVersionAt = std::string_view("<?xml version=\"1.").size();

} // namespace

RequestDocumentWriter::RequestDocumentWriter(std::string& out) : out_(out) {
    out_.assign(kDeclaration);
    out_ += "<request>\n";
}

void RequestDocumentWriter::AddStatement(std::u16string_view statement) {
    out_ += "\n  <statement>";
    XmlValue::AppendValue(out_, statement, xml11_);
    out_ += "</statement>\n";
}

void RequestDocumentWriter::Finish() {
    out_ += "\n</request>\n";
    if (xml11_) {
        out_[kMinorVersionAt] = '1'; // same length: the document is not copied again
    }
    out_ += '\0';
}

} // namespace DataManager
