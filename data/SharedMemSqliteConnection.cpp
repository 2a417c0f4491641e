#include "data/SharedMemSqliteConnection.h"

#include "data/SchedulerException.h"
#include "data/SharedMemSqliteTransaction.h"
#include "helpers/XmlDocument.h"

#include <climits>

namespace DataManager {

namespace {

bool BeginsWith(std::u16string_view text, std::u16string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The C library's atoi over ANSI text: blanks skipped, an optional sign, the digits up to the first
// other character, 0 without digits. Out-of-range values are held at the int32 limits.
int32_t AnsiToInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t(INT32_MAX) + 1);
    }
    value = negative ? -value : std::min<int64_t>(value, INT32_MAX);
    return static_cast<int32_t>(value);
}

SharedMemSqliteTransaction* StartedBatch(Transaction* transaction) {
    auto* batch = dynamic_cast<SharedMemSqliteTransaction*>(transaction);
    return batch && batch->IsStarted() ? batch : nullptr;
}

void AppendStatement(Xml::XmlNode& request, const std::u16string& statement) {
    auto element = std::make_unique<Xml::XmlNode>(u"statement", true);
    element->SetInnerText(statement);
    request.AppendChild(std::move(element));
}

} // namespace

SharedMemSqliteConnection::SharedMemSqliteConnection(std::unique_ptr<Scheduler::SharedMem::Client> client)
    : client_(std::move(client)) {}

SharedMemSqliteConnection::~SharedMemSqliteConnection() = default;

Transaction* SharedMemSqliteConnection::BeginTransaction() {
    return new SharedMemSqliteTransaction(this);
}

bool IsModifyingStatement(std::u16string_view statement) {
    return BeginsWith(statement, u"INSERT INTO") || BeginsWith(statement, u"UPDATE") ||
           BeginsWith(statement, u"DELETE FROM");
}

ResultSet SharedMemSqliteConnection::Execute(const std::u16string& statement) {
    auto* transaction = dynamic_cast<SharedMemSqliteTransaction*>(GetCurrentTransaction());
    if (transaction && (transaction->IsStarted() ? IsModifyingStatement(statement)
                                                 : BeginsWith(statement, u"BEGIN TRANSACTION"))) {
        transaction->QueueStatement(statement);
        return {};
    }
    std::string text = BuildRequest(statement);
    std::vector<char> request(text.begin(), text.end());
    request.push_back('\0');
    std::vector<char> response;
    client_->Transact(request, response);
    return response.empty() ? ResultSet() : ReadResult(response);
}

std::string SharedMemSqliteConnection::BuildRequest(const std::u16string& statement) const {
    Xml::XmlDocument document;
    Xml::XmlNode* request =
        document.GetRoot()->AppendChild(std::make_unique<Xml::XmlNode>(u"request", false));
    SharedMemSqliteTransaction* batch = StartedBatch(GetCurrentTransaction());
    if (batch && BeginsWith(statement, u"COMMIT TRANSACTION")) {
        for (const std::u16string& queued : batch->GetQueue()) {
            AppendStatement(*request, queued);
        }
    }
    AppendStatement(*request, statement);
    return document.ToText();
}

ResultSet SharedMemSqliteConnection::ReadResult(const std::vector<char>& response) {
    Xml::XmlDocument document(std::string(response.begin(), response.end()), true);
    Xml::XmlNode* result = document.GetRoot()->SelectSingleNode(u"result");
    if (!result) {
        throw Scheduler::Exception(u"ScheduledJobs service answered without a result document.");
    }
    if (result->GetAttribute(u"status") == u"failure") {
        Xml::XmlNode* code = result->SelectSingleNode(u"Error/ErrorCode");
        Xml::XmlNode* message = result->SelectSingleNode(u"Error/ErrorMessage");
        if (!code || !message) {
            throw Scheduler::Exception(
                u"ScheduledJobs service reported a failure without its code and message.");
        }
        throw Scheduler::Exception(AnsiToInt(code->GetInnerTextAnsi()), message->GetInnerText());
    }
    ResultSet rows;
    for (Xml::XmlNode* record : result->SelectNodes(u"records/record")) {
        ResultRow& row = rows.emplace_back();
        for (Xml::XmlNode* column : record->GetChildNodes()) {
            row.emplace(column->GetName(), column->GetInnerText()); // a repeated name keeps its first value
        }
    }
    return rows;
}

} // namespace DataManager
