#pragma once

#include "data/CanonicalXml.h"
#include "data/ResultRow.h"

#include <xercesc/util/XercesDefs.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class SAX2XMLReader;
XERCES_CPP_NAMESPACE_END

namespace DataManager {

// Builds rows column by column; a run of rows with the same column names shares one list of them.
class RowAssembler {
public:
    void BeginRecord();
    // The slot for the column's value, or null when the record already has a column of that name
    // (the first value stays).
    std::u16string* NewColumn(std::u16string_view name);
    std::u16string* NewColumn(std::string_view asciiName);
    void EndRecord(ResultSet& rows);
    // The names of the record before, which this one repeats so far (Matching) in its first Count
    // columns.
    const std::shared_ptr<const ResultColumns>& Columns() const { return columns_; }
    bool Matching() const { return matching_; }
    size_t Count() const { return count_; }
    // The slot for the value of the column that comes next in Columns, while Matching.
    std::u16string* NewFollowingColumn();
    // Forgets the shared names (a new result starts).
    void Reset();

private:
    template <typename Name>
    std::u16string* AddColumn(Name name);
    template <typename Name>
    void SetName(size_t index, Name name);

    std::shared_ptr<const ResultColumns> columns_;
    // The names of the record being read, once they differ from columns_ (only the first count_).
    std::vector<std::u16string> names_;
    size_t count_ = 0;
    bool matching_ = true; // the record's names so far are the first count_ of columns_
    std::vector<std::u16string> values_;
};

// Reads the result documents of the channel into rows. Documents in the service's own form are read
// straight from their bytes; any other document goes to a full XML parser (Xerces-C SAX2), so every
// well-formed answer is read the same way. Made once per connection (its buffers are kept) and used
// by one thread at a time; needs Xerces initialised while it reads.
class ResultDocumentReader {
public:
    ResultDocumentReader();
    ~ResultDocumentReader();
    ResultDocumentReader(const ResultDocumentReader&) = delete;
    ResultDocumentReader& operator=(const ResultDocumentReader&) = delete;

    // The rows of a result document. Throws Scheduler::Exception with the service's code and message
    // for a failure document, and (-1) with a text saying what is wrong for an answer that is not a
    // well-formed result document.
    ResultSet Read(std::string_view document);

    // The same for a document that arrives piece by piece: Start, then ReadArrived with the document
    // so far each time it has grown, then Finish with the whole document, which answers as Read
    // would. The records that arrived whole are read as they come.
    void Start();
    void ReadArrived(std::string_view documentSoFar);
    ResultSet Finish(std::string_view document);

    // The rows as the full parser reads them, whatever the document's form (for tests and the
    // benchmark, which compare both ways).
    ResultSet ReadWithParser(std::string_view document);

private:
    // Where reading in the service's own form stands: before the root, among the root's children,
    // among the records, after the root, or given up for the full parser.
    enum class Stage { Prolog, Result, Records, Ended, Refused };
    // How a step went: it read a tag or a record whole, the document (so far) ends before the step
    // does or breaks the form, or the document is not in the service's form at all.
    enum class Step { Read, Short, Refused };

    // Reads on from where the last reading of the document stopped; true once the whole document
    // has been read in the service's own form. With `complete` false the document is the front of
    // one still arriving, and reading stops, to go on later, where it ends.
    bool ReadOn(std::string_view document, bool complete);
    Step ReadStep(CanonicalXml::Scanner& scanner);
    bool ReadColumns(CanonicalXml::Scanner& scanner, ResultSet& rows);

    // Reads from `at` the records that stand whole in the service's own form with the columns of the
    // record before, and answers where they end: the first record that is not so, or not whole yet,
    // is left to the general steps.
    size_t ReadRepeatedRecords(std::string_view document, size_t at);
    bool ReadRepeatedRecord(std::string_view document, size_t& at);

    // The tags of the columns the records repeat, for reading them without a general tag scan.
    const CanonicalXml::ColumnForm* FollowingForm();
    // True when forms_ holds the tags of every column of the record before.
    bool HasForms();

    RowAssembler assembler_;
    std::vector<CanonicalXml::ColumnForm> forms_;
    std::shared_ptr<const ResultColumns> formsOf_; // the names forms_ was made for
    std::string scratch_;
    bool xml11_ = false;
    Stage stage_ = Stage::Prolog;
    size_t resumeAt_ = 0;
    ResultSet rows_;
};

} // namespace DataManager
