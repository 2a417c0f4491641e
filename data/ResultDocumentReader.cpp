/*
 * Turns a result document from the service into rows, using two readers that share one
 * RowAssembler, which lets consecutive records share one list of column names. The fast reader
 * (ReadOn, ReadStep, ReadColumns) follows the expected shape of the document with the scanner as
 * text arrives through ReadArrived and then at Finish. It takes records that repeat the previous
 * columns in the service's exact form in one stretch (ReadRepeatedRecord). Anything outside that
 * shape, every failure document included, refuses the fast reader, and Finish then reads the whole
 * document again with the Xerces SAX parser and ResultHandler, which also turns a failure document
 * into a Scheduler::Exception. Start must come first, and each call must pass the same document
 * grown only at its end, since positions are kept as offsets into it.
 */
#include "data/ResultDocumentReader.h"

#include "data/CanonicalXml.h"
#include "data/SchedulerException.h"
#include "helpers/LeadingInteger.h"
#include "helpers/TextConversion.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/XMLException.hpp>

#include <algorithm>
#include <cstring>
#include <optional>

namespace DataManager {

using namespace CanonicalXml;

namespace {

const char16_t* const kNoResult = u"ScheduledJobs service answered without a result document.";
const char16_t* const kFailureWithoutError =
    u"ScheduledJobs service reported a failure without its code and message.";

// A null pointer reads as empty text.
std::u16string Text(const XMLCh* text) {
    return text ? std::u16string(text) : std::u16string();
}

// Follows the document as the full parser streams it: result, then records/record and their
// columns, or Error/ErrorCode and Error/ErrorMessage; every other element is passed over.
class ResultHandler : public XERCES_CPP_NAMESPACE::DefaultHandler {
public:
    // Values go into the assembler's current record, and each finished record is appended to rows.
    ResultHandler(RowAssembler& assembler, ResultSet& rows) : assembler_(assembler), rows_(rows) {}

    void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const qname,
                      const XERCES_CPP_NAMESPACE::Attributes& attributes) override {
        // With namespaces off, qname is the element's name as written, prefix included.
        std::u16string_view name(qname);
        // Depth 1 is the root, 2 its children, 3 a record or an error field, and 4 a column of a
        // record.
        ++depth_;
        if (depth_ == 1) {
            if (name != u"result") {
                throw Scheduler::Exception(kNoResult);
            }
            const XMLCh* status = attributes.getValue(u"status");
            // Any status other than "failure", or no status at all, reads as success.
            failure = status && std::u16string_view(status) == u"failure";
        } else if (depth_ == 2) {
            // Under a success root only records is followed, and under a failure root only Error;
            // each later sibling at depth 2 sets both flags again.
            inRecords_ = !failure && name == u"records";
            inError_ = failure && name == u"Error";
        } else if (depth_ == 3 && inRecords_ && name == u"record") {
            inRecord_ = true;
            assembler_.BeginRecord();
        } else if (depth_ == 3 && inError_ && name == u"ErrorCode" && !code) {
            code.emplace();
            collecting_ = &*code;
        } else if (depth_ == 3 && inError_ && name == u"ErrorMessage" && !message) {
            message.emplace();
            collecting_ = &*message;
        } else if (depth_ == 4 && inRecord_) {
            // A repeated column keeps its first value; the text of this one goes nowhere.
            collecting_ = assembler_.NewColumn(name);
            // ignored_ is emptied for each column, so the text of repeated columns does not pile
            // up over the document.
            ignored_.clear();
            if (!collecting_) {
                collecting_ = &ignored_;
            }
        }
    }

    void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const) override {
        // A record's end hands its columns to the assembler, which appends the row.
        if (depth_ == 3 && inRecord_) {
            assembler_.EndRecord(rows_);
            inRecord_ = false;
        }
        // Text is collected only inside an error field or a column, and ending one stops the
        // collecting.
        if (depth_ == 3 || (depth_ == 4 && inRecord_)) {
            collecting_ = nullptr;
        }
        --depth_;
    }

    // SAX may deliver one element's text in several calls, so the pieces are appended.
    void characters(const XMLCh* const text, const XMLSize_t length) override {
        if (collecting_) {
            collecting_->append(text, length);
        }
    }

    void startDTD(const XMLCh* const, const XMLCh* const, const XMLCh* const) override {
        // The service never sends one; refusing it keeps entities and external files out.
        throw Scheduler::Exception(u"ScheduledJobs service answered with a document type declaration.");
    }

    void fatalError(const XERCES_CPP_NAMESPACE::SAXParseException& error) override {
        throw Scheduler::Exception(u"ScheduledJobs service answered with a document that is not well-formed "
                                   u"XML (line " +
                                   Utf8ToWide(std::to_string(error.getLineNumber())) + u", column " +
                                   Utf8ToWide(std::to_string(error.getColumnNumber())) + u"): " +
                                   Text(error.getMessage()));
    }
    // Recoverable parse errors end the read the same way fatal ones do.
    void error(const XERCES_CPP_NAMESPACE::SAXParseException& error) override { fatalError(error); }

    // ReadWithParser reads these after the parse: failure comes from the root's status, and code
    // and message come from the first Error fields.
    bool failure = false;
    std::optional<std::u16string> code;
    std::optional<std::u16string> message;

private:
    RowAssembler& assembler_;
    ResultSet& rows_;
    int depth_ = 0;
    bool inRecords_ = false;
    bool inError_ = false;
    bool inRecord_ = false;
    // Where character data goes at the moment: an error field, a column's value, ignored_, or
    // nowhere when null.
    std::u16string* collecting_ = nullptr;
    std::u16string ignored_;
};

template <typename Name>
bool SameName(const std::u16string& known, Name name) {
    // Compares element by element, so an ASCII char name matches a char16_t name made of the same
    // characters.
    return known.size() == name.size() && std::equal(name.begin(), name.end(), known.begin());
}

} // namespace

// Each record starts comparing its columns against the previous record's list from the beginning.
void RowAssembler::BeginRecord() {
    count_ = 0;
    matching_ = true;
    values_.clear();
}

template <typename Name>
std::u16string* RowAssembler::AddColumn(Name name) {
    // Most records repeat the columns of the one before: while this one does, its names are not
    // kept apart, and none can repeat an earlier one (the shared names are distinct).
    if (matching_ && columns_ && count_ < columns_->Names().size() &&
        SameName(columns_->Names()[count_], name)) {
        // The name is not copied, because columns_ already holds it.
        ++count_;
        return &values_.emplace_back();
    }
    // At the first difference, the names matched so far are copied into names_, and the record's
    // own list is built there from now on. Example: after Id, Name, Flag, a record with Id, Name,
    // Owner leaves names_ as Id, Name, Owner and count_ at 3.
    if (matching_) {
        matching_ = false;
        for (size_t i = 0; i < count_; ++i) {
            SetName(i, columns_->Names()[i]);
        }
    }
    // A linear search over the record's names so far; a repeat returns null, so the caller keeps
    // the first value.
    for (size_t i = 0; i < count_; ++i) {
        if (SameName(names_[i], name)) {
            return nullptr;
        }
    }
    SetName(count_++, name);
    return &values_.emplace_back();
}

template <typename Name>
void RowAssembler::SetName(size_t index, Name name) {
    // Names are filled in index order, so index is at most names_.size(); an existing string is
    // overwritten and keeps its storage.
    if (index == names_.size()) {
        names_.emplace_back();
    }
    names_[index].assign(name.begin(), name.end());
}

// Both overloads go through one template, so a name is compared and stored the same way whether it
// comes as UTF-16 or as ASCII bytes.
std::u16string* RowAssembler::NewColumn(std::u16string_view name) {
    return AddColumn(name);
}

std::u16string* RowAssembler::NewColumn(std::string_view asciiName) {
    return AddColumn(asciiName);
}

// Only for a column the caller has already matched to the next shared name (FollowingForm), so no
// name is compared or kept.
std::u16string* RowAssembler::NewFollowingColumn() {
    ++count_;
    return &values_.emplace_back();
}

void RowAssembler::EndRecord(ResultSet& rows) {
    // The shared list is reused only when the record repeated it whole; otherwise a new list is
    // made from names_[0, count_).
    if (!(matching_ && columns_ && count_ == columns_->Names().size())) {
        columns_ = std::make_shared<const ResultColumns>(std::vector<std::u16string>(
            names_.begin(), names_.begin() + static_cast<std::ptrdiff_t>(count_)));
    }
    rows.emplace_back(columns_, std::move(values_));
    // values_ has been moved from, so it is reset and sized for a record like this one.
    values_ = {};
    values_.reserve(count_);
}

void RowAssembler::Reset() {
    // Dropping the list makes the next record build its own, so nothing is shared with an earlier
    // document.
    columns_.reset();
    count_ = 0;
    values_.clear();
}

ResultDocumentReader::ResultDocumentReader() = default;
ResultDocumentReader::~ResultDocumentReader() = default;

// Reads one complete document at once: the fast reader first, then the parser if the fast reader
// refuses.
ResultSet ResultDocumentReader::Read(std::string_view document) {
    Start();
    return Finish(document);
}

// Must come before the first ReadArrived of each document, since it resets the stage, the resume
// offset, the XML version, the rows and the assembler.
void ResultDocumentReader::Start() {
    stage_ = Stage::Prolog;
    resumeAt_ = 0;
    xml11_ = false;
    rows_ = ResultSet();
    assembler_.Reset();
}

void ResultDocumentReader::ReadArrived(std::string_view documentSoFar) {
    // Reads ahead as far as the text allows; the rows wait for Finish.
    ReadOn(documentSoFar, false);
}

ResultSet ResultDocumentReader::Finish(std::string_view document) {
    // A channel message may end in NULs; they are no part of the document.
    while (!document.empty() && document.back() == '\0') {
        document.remove_suffix(1);
    }
    if (ReadOn(document, true)) {
        // The fast reader took the whole document, so its rows are the result.
        return std::move(rows_);
    }
    // After a refusal at any point, the document is read again from its start, and the rows come
    // from the parser alone.
    return ReadWithParser(document);
}

ResultSet ResultDocumentReader::ReadWithParser(std::string_view document) {
    using namespace XERCES_CPP_NAMESPACE;
    ResultSet rows;
    // The assembler's list from the fast reader is dropped, so records are compared only with
    // those of this parse.
    assembler_.Reset();
    // A fresh reader for each document: a reused one keeps the XML version of the last document
    // for a next one without a declaration (and the parser is the rare way here).
    std::unique_ptr<SAX2XMLReader> parser(XMLReaderFactory::createXMLReader());
    // Names are reported as written, prefixes included, which is what the handler compares
    // against.
    parser->setFeature(XMLUni::fgSAX2CoreNameSpaces, false);
    parser->setFeature(XMLUni::fgSAX2CoreValidation, false);
    parser->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
    ResultHandler handler(assembler_, rows);
    parser->setContentHandler(&handler);
    parser->setErrorHandler(&handler);
    // The lexical handler is the one that receives startDTD.
    parser->setLexicalHandler(&handler);
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(document.data()), document.size(), "result");
    try {
        parser->parse(source);
    } catch (const XMLException& error) {
        throw Scheduler::Exception(u"ScheduledJobs service answered with a document that cannot be read: " +
                                   Text(error.getMessage()));
    }
    // A failure document yields no rows. It becomes an exception with the service's code and
    // message, or the generic message when either field is missing.
    if (handler.failure) {
        if (!handler.code || !handler.message) {
            throw Scheduler::Exception(kFailureWithoutError);
        }
        // The C library's atoi over the code's text.
        throw Scheduler::Exception(Larkwheel::Helper::ReadLeadingInteger<int32_t>(*handler.code),
                                   *handler.message);
    }
    return rows;
}

bool ResultDocumentReader::ReadOn(std::string_view document, bool complete) {
    // The scanner starts where the last completed step ended, in the XML version the prolog
    // declared.
    Scanner scanner(document, resumeAt_, xml11_);
    // Once the fast reader is refused, later calls return false at once and leave everything to
    // the parser at Finish.
    while (stage_ != Stage::Refused) {
        if (stage_ == Stage::Ended) {
            if (!complete) {
                return false; // what follows the root shows only at the end
            }
            // In a complete document, the root may only be followed by nothing more; anything else
            // there refuses the fast reader.
            if (scanner.AtEnd()) {
                return true;
            }
            stage_ = Stage::Refused;
            break;
        }
        if (stage_ == Stage::Records) {
            // Records in the service's exact form are taken in one stretch before the step-by-step
            // reading, and the scanner is then remade at the new position.
            const size_t next = ReadRepeatedRecords(document, resumeAt_);
            if (next != resumeAt_) {
                resumeAt_ = next;
                scanner = Scanner(document, resumeAt_, xml11_);
            }
        }
        const Step step = ReadStep(scanner);
        if (step == Step::Short) {
            // The front of a document ends somewhere in the step, which is read again from its start
            // once more has arrived; a whole document breaks the form there.
            if (complete) {
                stage_ = Stage::Refused;
            }
            return false;
        }
        if (step == Step::Refused) {
            stage_ = Stage::Refused;
        } else {
            // A whole step was read, so the next call resumes after it. Rows are added only at a
            // record's end, so a step read again after Short never adds a row twice.
            resumeAt_ = scanner.Position();
        }
    }
    return false;
}

ResultDocumentReader::Step ResultDocumentReader::ReadStep(Scanner& scanner) {
    Tag tag;
    // The stages run Prolog, then Result, then Records and back to Result for each records
    // element, then Ended after </result>.
    switch (stage_) {
    case Stage::Prolog: {
        std::string_view status;
        if (!scanner.ReadProlog() || !scanner.ReadTag(tag)) {
            return Step::Short;
        }
        // An end tag, any other root, or a failure status refuses the fast reader.
        if (tag.kind == Tag::Kind::End || tag.name != "result" ||
            (FindAttribute(tag.attributes, "status", status) && status == "failure")) {
            return Step::Refused; // failure documents, rare and small, go to the parser
        }
        xml11_ = scanner.Xml11();
        // <result/> holds no records, so the document ends there with no rows.
        stage_ = tag.kind == Tag::Kind::Empty ? Stage::Ended : Stage::Result;
        return Step::Read;
    }
    case Stage::Result:
        if (!scanner.ReadTag(tag)) {
            return Step::Short;
        }
        // Only records elements may stand in result; an empty <records/> leaves the stage at
        // Result.
        if (tag.kind == Tag::Kind::End) {
            if (tag.name != "result") {
                return Step::Refused;
            }
            stage_ = Stage::Ended;
        } else if (tag.name != "records") {
            return Step::Refused;
        } else if (tag.kind == Tag::Kind::Start) {
            stage_ = Stage::Records;
        }
        return Step::Read;
    case Stage::Records:
        if (!scanner.ReadTag(tag)) {
            return Step::Short;
        }
        if (tag.kind == Tag::Kind::End) {
            if (tag.name != "records") {
                return Step::Refused;
            }
            stage_ = Stage::Result;
            return Step::Read;
        }
        // Inside records, only record elements may stand.
        if (tag.name != "record") {
            return Step::Refused;
        }
        assembler_.BeginRecord();
        // <record/> adds a row with no columns.
        if (tag.kind == Tag::Kind::Empty) {
            assembler_.EndRecord(rows_);
        } else if (!ReadColumns(scanner, rows_)) {
            return Step::Short;
        }
        return Step::Read;
    // Ended and Refused never reach this point through ReadOn.
    default:
        return Step::Refused;
    }
}

bool ResultDocumentReader::HasForms() {
    const std::shared_ptr<const ResultColumns>& columns = assembler_.Columns();
    // There are no forms while the assembler has no shared list.
    if (!columns) {
        return false;
    }
    if (formsOf_ != columns) {
        // Kept alive with forms_, so that the names of a later result never take its address.
        formsOf_ = columns;
        // forms_ is rebuilt from scratch for each new list.
        forms_.clear();
        for (const std::u16string& name : columns->Names()) {
            // A name with any character from 0x80 up turns the forms off for this whole list, so
            // the byte-wise copy below only ever sees ASCII.
            if (!std::all_of(name.begin(), name.end(), [](char16_t c) { return c < 0x80; })) {
                forms_.clear();
                break;
            }
            forms_.emplace_back(std::string(name.begin(), name.end()));
        }
    }
    return !forms_.empty();
}

const ColumnForm* ResultDocumentReader::FollowingForm() {
    // Forms are offered only while the record so far repeats the shared names in order; the form
    // offered is that of the next name, and none is offered past the last one.
    if (!assembler_.Matching() || !HasForms()) {
        return nullptr;
    }
    return assembler_.Count() < forms_.size() ? &forms_[assembler_.Count()] : nullptr;
}

namespace {

constexpr std::string_view kRecordStart = "<record>";
constexpr std::string_view kRecordEnd = "</record>";
constexpr std::string_view kCdataEnd = "]]>";

bool StandsAt(std::string_view document, size_t at, std::string_view text) {
    // at must not be past the end of document, or the subtraction wraps.
    return document.size() - at >= text.size() &&
           std::memcmp(document.data() + at, text.data(), text.size()) == 0;
}

} // namespace

// at is a copy; the loop moves it past each record read and returns the position of the first
// record it could not take.
size_t ResultDocumentReader::ReadRepeatedRecords(std::string_view document, size_t at) {
    if (!HasForms()) {
        return at;
    }
    while (ReadRepeatedRecord(document, at)) {
    }
    return at;
}

bool ResultDocumentReader::ReadRepeatedRecord(std::string_view document, size_t& at) {
    // Exactly what the general steps read from these forms (ReadTag, TakeColumn, ReadTag), taken at
    // once: the record's tags with nothing around them, each column a NULL or one CDATA section.
    size_t pos = at;
    // Any mismatch returns false with at unchanged and nothing added, so the general steps read
    // that record instead.
    if (!StandsAt(document, pos, kRecordStart)) {
        return false;
    }
    pos += kRecordStart.size();
    // There is one value per shared name; a NULL column leaves its value empty.
    std::vector<std::u16string> values(forms_.size());
    for (size_t i = 0; i < forms_.size(); ++i) {
        const ColumnForm& form = forms_[i];
        // "<Name/>" and "<Name><![CDATA[" differ first right after the name.
        const size_t afterName = pos + form.empty.size() - 2;
        // Example: for a column named Id, pos + 3 is where "<Id/>" has its "/" and "<Id><![CDATA["
        // has its ">".
        if (afterName < document.size() && document[afterName] == '/') {
            if (!StandsAt(document, pos, form.empty)) {
                return false;
            }
            pos += form.empty.size();
            continue;
        }
        if (!StandsAt(document, pos, form.open)) {
            return false;
        }
        pos += form.open.size();
        // CDATA cannot hold "]]>", so the first one found ends the value, and the column's closing
        // text must stand right there.
        const size_t end = document.find(kCdataEnd, pos);
        if (end == std::string_view::npos || !StandsAt(document, end, form.close) ||
            !AppendUtf16(values[i], document.substr(pos, end - pos), /*check=*/true, xml11_)) {
            return false;
        }
        pos = end + form.close.size();
    }
    if (!StandsAt(document, pos, kRecordEnd)) {
        return false;
    }
    // The row shares the assembler's list, and the assembler is not touched, so the next record
    // still compares against the same names.
    rows_.emplace_back(assembler_.Columns(), std::move(values));
    at = pos + kRecordEnd.size();
    return true;
}

bool ResultDocumentReader::ReadColumns(Scanner& scanner, ResultSet& rows) {
    Tag tag;
    Content content;
    for (;;) {
        // Most records repeat the columns of the one before, each in the service's own form.
        if (const ColumnForm* form = FollowingForm()) {
            bool null = false;
            std::string_view text;
            // On a match, the value is added without comparing its name, and a NULL column leaves
            // the value empty.
            if (scanner.TakeColumn(*form, null, text)) {
                std::u16string* value = assembler_.NewFollowingColumn();
                if (!null && !AppendUtf16(*value, text, /*check=*/true, xml11_)) {
                    return false;
                }
                continue;
            }
        }
        // Otherwise the general path runs: the next tag decides whether a column follows, in any
        // form, or the record ends.
        if (!scanner.ReadTag(tag)) {
            return false;
        }
        if (tag.kind == Tag::Kind::End) {
            if (tag.name != "record") {
                return false;
            }
            assembler_.EndRecord(rows);
            return true;
        }
        // The value is null for a repeated column, whose content is still read and checked below.
        std::u16string* value = assembler_.NewColumn(tag.name); // ASCII: the scanner takes no other names
        // An empty element is a column with an empty value.
        if (tag.kind == Tag::Kind::Empty) {
            continue;
        }
        std::string_view columnName = tag.name;
        // The content must be followed directly by this column's own end tag, or the step fails.
        if (!scanner.ReadContent(content, scratch_) || !scanner.ReadTag(tag) || tag.kind != Tag::Kind::End ||
            tag.name != columnName) {
            return false;
        }
        // Text the scanner has already checked is only converted; a repeated column's text is
        // thrown away but still checked, so bad text fails the step either way.
        bool readable = value ? AppendUtf16(*value, content.text, !content.checked, xml11_)
                              : content.checked || CheckCharacters(content.text, xml11_);
        if (!readable) {
            return false;
        }
    }
}

} // namespace DataManager
