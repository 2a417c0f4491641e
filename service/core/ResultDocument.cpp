#include "service/core/ResultDocument.h"

#include "data/XmlValueText.h"
#include "platform/HugePages.h"

#include <sqlite3.h>

#include <utility>

namespace SchedulerService {

using namespace DataManager::XmlValue;

namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
// Where the version's last digit stands in the declaration: a document that needs XML 1.1 has it
// changed in place, so the document is never copied to put a declaration in front.
constexpr size_t kMinorVersionAt = std::string_view("<?xml version=\"1.").size();
constexpr std::string_view kSuccess = "<result status=\"success\">";

void MarkXml11(std::string& document) {
    document[kMinorVersionAt] = '1';
}

std::string FailureDocument(const Failure& failure, std::string document) {
    bool xml11 = false;
    document.assign(kDeclaration);
    document += "<result status=\"failure\"><Error><ErrorCode>";
    document += std::to_string(failure.code);
    document += "</ErrorCode><ErrorMessage>";
    AppendValue(document, failure.message, xml11);
    document += "</ErrorMessage></Error></result>";
    if (xml11) {
        MarkXml11(document);
    }
    return document;
}

} // namespace

ResultDocumentWriter::ResultDocumentWriter(std::string buffer, DocumentOutlet* outlet)
    : document_(std::move(buffer)), outlet_(outlet) {
    document_.assign(kDeclaration);
    document_ += kSuccess;
}

void ResultDocumentWriter::BeginRows(const std::vector<std::string_view>& columns) {
    columns_.clear();
    for (std::string_view name : columns) {
        if (!IsElementName(name) && !unfitColumn_) {
            unfitColumn_ = std::string(name);
        }
        std::string tagName(name);
        columns_.push_back({"<" + tagName + ">", "</" + tagName + ">", "<" + tagName + "/>"});
    }
    if (!anyRows_) {
        document_ += "<records>";
        anyRows_ = true;
    }
}

void ResultDocumentWriter::AddRow(const std::vector<std::optional<std::string_view>>& values) {
    if (unfitColumn_) {
        return; // the answer is a failure anyway
    }
    // The record is put together in a small buffer that stays in the cache, and goes into the
    // document in one piece.
    record_.assign("<record>");
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (!values[i]) {
            record_ += columns_[i].empty;
            continue;
        }
        record_ += columns_[i].open;
        AppendValue(record_, *values[i], xml11_);
        record_ += columns_[i].close;
    }
    record_ += "</record>";
    // A large document grows into storage asked for huge pages.
    Platform::MakeRoomWithHugePages(document_, record_.size());
    document_ += record_;
    if (outlet_) {
        outlet_->Grown(document_);
    }
}

std::string ResultDocumentWriter::Finish(const std::optional<Failure>& failure) {
    if (outlet_ && (failure || unfitColumn_ || xml11_)) {
        outlet_->Rewritten();
    }
    if (failure) {
        return FailureDocument(*failure, std::move(document_));
    }
    if (unfitColumn_) {
        return FailureDocument(Failure{SQLITE_ERROR, "The column name '" + *unfitColumn_ +
                                                         "' cannot be sent; give the column a name of "
                                                         "letters, digits and '_' with AS."},
                               std::move(document_));
    }
    if (anyRows_) {
        document_ += "</records>";
    }
    document_ += "</result>";
    if (xml11_) {
        MarkXml11(document_);
    }
    return std::move(document_);
}

std::string WriteResultDocument(const ExecutionResult& result, std::string buffer) {
    ResultDocumentWriter writer(std::move(buffer));
    std::vector<std::string_view> columns;
    std::vector<std::optional<std::string_view>> values;
    for (const RowSet& rowSet : result.rowSets) {
        columns.assign(rowSet.columns.begin(), rowSet.columns.end());
        writer.BeginRows(columns);
        for (const auto& row : rowSet.rows) {
            values.assign(row.begin(), row.end());
            writer.AddRow(values);
        }
    }
    return writer.Finish(result.failure);
}

std::string WriteFailureDocument(const Failure& failure) {
    return FailureDocument(failure, {});
}

} // namespace SchedulerService
