#pragma once

#include "service/core/DocumentOutlet.h"
#include "service/core/ExecutionResult.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace SchedulerService {

// The answer to a request as the data layer reads it, UTF-8 text:
//   <result status="success"><records><record><Column>value</Column>...</record>...</records></result>
//   <result
//   status="failure"><Error><ErrorCode>19</ErrorCode><ErrorMessage>text</ErrorMessage></Error></result>
// A NULL is an empty element; a value is CDATA (see AppendValue), also when it is empty. The
// records of every statement that returned rows follow one another. A column whose name cannot be
// an element name turns the answer into a failure that asks for an alias. The declaration says
// XML 1.1 only when a value holds a control character that XML 1.0 cannot carry.
//
// The writer takes the rows as the statements give them and writes each straight into the
// document, which an outlet may send on as it grows. A statement that fails late still turns the
// answer into a failure document: the outlet then hears that what it took no longer stands, as it
// does when a late value needs the declaration of XML 1.1.
class ResultDocumentWriter : public RowSink {
public:
    // Writes into `buffer` (its text is replaced): a buffer kept from an earlier answer already has
    // the room, so a large answer is neither copied as it grows nor written to fresh pages. The
    // outlet, when given, hears of every record as it is written.
    explicit ResultDocumentWriter(std::string buffer = {}, DocumentOutlet* outlet = nullptr);

    void BeginRows(const std::vector<std::string_view>& columns) override;
    void AddRow(const std::vector<RowValue>& values) override;
    // The same record written value by value through the general escaping, as AddRow writes a
    // record with a value that cannot stand as it is (for tests, which compare both ways).
    void AddRowThroughEscaping(const std::vector<RowValue>& values);

    // The finished document, in the buffer given: the records taken, or the failure document when
    // the request failed (or a column name cannot be sent). The writer is spent afterwards.
    std::string Finish(const std::optional<Failure>& failure);

private:
    // Room for the record when its values stand as they are; escaping makes a value longer.
    size_t RecordBound(const std::vector<RowValue>& values) const;
    void WriteRecordAsItStands(const std::vector<RowValue>& values, size_t bound);
    void WriteRecordThroughEscaping(const std::vector<RowValue>& values);
    void RecordWritten();

    std::string document_;
    DocumentOutlet* outlet_;
    // The tags of the columns of the statement whose rows are coming: a value stands between
    // "<Name><![CDATA[" and "]]></Name>", or, escaped, between "<Name>" and "</Name>" (the same
    // texts without the CDATA marks); a NULL is "<Name/>".
    struct ColumnTags {
        std::string open;
        std::string close;
        std::string empty;
        std::string_view OpenTag() const;
        std::string_view CloseTag() const;
    };
    std::vector<ColumnTags> columns_;
    // The bytes of a record of these columns besides its values.
    size_t tagBytes_ = 0;
    bool anyRows_ = false;
    bool xml11_ = false;
    std::optional<std::string> unfitColumn_;
};

// The whole result as one document, written into `buffer`'s storage (its text is replaced).
std::string WriteResultDocument(const ExecutionResult& result, std::string buffer = {});

std::string WriteFailureDocument(const Failure& failure);

} // namespace SchedulerService
