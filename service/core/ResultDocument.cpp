/*
 * Writes the answer to a request as an XML document into one reused string, either record by
 * record as a statement's rows arrive or from a finished ExecutionResult. BeginRows builds each
 * column's tags once per row set, so writing a record is mostly copying. AddRow writes a record
 * whose values need no escaping straight into room reserved for it, and any other record through
 * AppendValue. The declaration is written first as XML 1.0 and changed to 1.1 in place if a value
 * needs it. Finish either closes the document or replaces it with a failure document in the same
 * storage, and tells the outlet when what it was sent no longer stands.
 */
#include "service/core/ResultDocument.h"

#include "data/XmlValueText.h"
#include "platform/kernel_objects/HugePages.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>

namespace SchedulerService {

using namespace DataManager::XmlValue;

namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
// Where the version's last digit stands in the declaration: a document that needs XML 1.1 has it
// changed in place, so the document is never copied to put a declaration in front.
constexpr size_t kMinorVersionAt = std::string_view("<?xml version=\"1.").size();
constexpr std::string_view kSuccess = "<result status=\"success\">";
constexpr std::string_view kCdataStart = "<![CDATA[";
constexpr std::string_view kCdataEnd = "]]>";
constexpr std::string_view kRecordStart = "<record>";
constexpr std::string_view kRecordEnd = "</record>";

// The caller must have made room for the text at `out`; the answer is the byte after it.
char* Put(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

void MarkXml11(std::string& document) {
    document[kMinorVersionAt] = '1';
}

// Takes the document by value to reuse its storage; assigning the declaration discards whatever
// text it held. The flag handed to AppendValue is checked afterwards to mark the declaration as
// XML 1.1.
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

// The open text without its trailing CDATA mark: "<Id><![CDATA[" gives "<Id>".
std::string_view ResultDocumentWriter::ColumnTags::OpenTag() const {
    return std::string_view(open).substr(0, open.size() - kCdataStart.size());
}

std::string_view ResultDocumentWriter::ColumnTags::CloseTag() const {
    return std::string_view(close).substr(kCdataEnd.size());
}

void ResultDocumentWriter::BeginRows(const std::vector<std::string_view>& columns) {
    columns_.clear();
    // Starts at 17 for "<record></record>". A column Id adds 13 for "<Id><![CDATA[" and 8 for
    // "]]></Id>", 38 in all. The shorter "<Id/>" of a NULL is not counted, so the bound covers it
    // too.
    tagBytes_ = kRecordStart.size() + kRecordEnd.size();
    for (std::string_view name : columns) {
        // Only the first name that cannot be an element is kept; the rows after it are dropped and
        // Finish answers with a failure.
        if (!IsElementName(name) && !unfitColumn_) {
            unfitColumn_ = std::string(name);
        }
        ColumnTags& tags = columns_.emplace_back();
        tags.open.append("<").append(name).append(">").append(kCdataStart);
        tags.close.append(kCdataEnd).append("</").append(name).append(">");
        tags.empty.append("<").append(name).append("/>");
        tagBytes_ += tags.open.size() + tags.close.size();
    }
    // The records of every row set share one <records> element, opened by the first row set and
    // closed in Finish.
    if (!anyRows_) {
        document_ += "<records>";
        anyRows_ = true;
    }
}

// A NULL adds nothing, an integer its longest text and a text value its bytes: with the single
// column Id, a row holding 42 is bounded by 38 plus kLongestIntegerText.
size_t ResultDocumentWriter::RecordBound(const std::vector<RowValue>& values) const {
    size_t bound = tagBytes_;
    for (const RowValue& value : values) {
        if (value.kind == RowValue::Kind::Integer) {
            bound += kLongestIntegerText;
        } else if (value.kind == RowValue::Kind::Text) {
            bound += value.text.size();
        }
    }
    return bound;
}

void ResultDocumentWriter::AddRow(const std::vector<RowValue>& values) {
    if (unfitColumn_) {
        return; // the answer is a failure anyway
    }
    // A record is written as it stands only when every text value passes IsPlainValue; a single
    // unfit value sends the whole record through escaping.
    const bool plain = std::all_of(values.begin(), values.end(), [](const RowValue& value) {
        return value.kind != RowValue::Kind::Text || IsPlainValue(value.text);
    });
    const size_t bound = RecordBound(values);
    // A large document grows into storage asked for huge pages.
    Platform::MakeRoomWithHugePages(document_, bound);
    if (plain) {
        WriteRecordAsItStands(values, bound);
    } else {
        WriteRecordThroughEscaping(values);
    }
    RecordWritten();
}

void ResultDocumentWriter::AddRowThroughEscaping(const std::vector<RowValue>& values) {
    if (unfitColumn_) {
        return;
    }
    Platform::MakeRoomWithHugePages(document_, RecordBound(values));
    WriteRecordThroughEscaping(values);
    RecordWritten();
}

void ResultDocumentWriter::WriteRecordAsItStands(const std::vector<RowValue>& values, size_t bound) {
    // Written in place at the document's end, in room made for the longest form of the record.
    const size_t start = document_.size();
    // Grows to the bound first, then shrinks to what was written: for Id holding 42, the room
    // shrinks to 8+13+2+8+9 = 40 bytes.
    document_.resize(start + bound);
    char* out = Put(&document_[start], kRecordStart);
    for (size_t i = 0; i < columns_.size(); ++i) {
        const ColumnTags& tags = columns_[i];
        const RowValue& value = values[i];
        if (value.kind == RowValue::Kind::Null) {
            out = Put(out, tags.empty);
            continue;
        }
        out = Put(out, tags.open);
        if (value.kind == RowValue::Kind::Integer) {
            out = std::to_chars(out, out + kLongestIntegerText, value.integer).ptr;
        } else {
            out = Put(out, value.text);
        }
        out = Put(out, tags.close);
    }
    out = Put(out, kRecordEnd);
    document_.resize(static_cast<size_t>(out - document_.data()));
}

void ResultDocumentWriter::WriteRecordThroughEscaping(const std::vector<RowValue>& values) {
    char digits[kLongestIntegerText];
    document_ += kRecordStart;
    for (size_t i = 0; i < columns_.size(); ++i) {
        const ColumnTags& tags = columns_[i];
        const RowValue& value = values[i];
        if (value.kind == RowValue::Kind::Null) {
            document_ += tags.empty;
            continue;
        }
        // The tags are taken without their CDATA marks, since AppendValue writes the value's own
        // framing. An integer goes through as its text from IntegerText.
        document_ += tags.OpenTag();
        AppendValue(document_,
                    value.kind == RowValue::Kind::Integer ? IntegerText(value.integer, digits) : value.text,
                    xml11_);
        document_ += tags.CloseTag();
    }
    document_ += kRecordEnd;
}

// The outlet hears of each record only once it is whole in the document.
void ResultDocumentWriter::RecordWritten() {
    if (outlet_) {
        outlet_->Grown(document_);
    }
}

std::string ResultDocumentWriter::Finish(const std::optional<Failure>& failure) {
    // The outlet is told that what it was sent no longer stands when the document becomes a
    // failure, or when its declaration at the start is changed to XML 1.1.
    if (outlet_ && (failure || unfitColumn_ || xml11_)) {
        outlet_->Rewritten();
    }
    if (failure) {
        // A failure of the request takes precedence over an unfit column name.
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
    std::vector<RowValue> values;
    // Every stored value is text, so each non-NULL one becomes a Text RowValue. The column and
    // value vectors are reused from one row to the next.
    for (const RowSet& rowSet : result.rowSets) {
        columns.assign(rowSet.columns.begin(), rowSet.columns.end());
        writer.BeginRows(columns);
        for (const auto& row : rowSet.rows) {
            values.clear();
            for (const std::optional<std::string>& value : row) {
                RowValue& taken = values.emplace_back();
                if (value) {
                    taken.kind = RowValue::Kind::Text;
                    taken.text = *value;
                }
            }
            writer.AddRow(values);
        }
    }
    return writer.Finish(result.failure);
}

std::string WriteFailureDocument(const Failure& failure) {
    return FailureDocument(failure, {});
}

} // namespace SchedulerService
