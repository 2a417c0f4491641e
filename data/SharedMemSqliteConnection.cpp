#include "data/SharedMemSqliteConnection.h"

#include "data/RequestDocumentWriter.h"
#include "data/SchedulerException.h"
#include "data/SharedMemSqliteTransaction.h"

namespace DataManager {

namespace {

bool BeginsWith(std::u16string_view text, std::u16string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

SharedMemSqliteTransaction* StartedBatch(Transaction* transaction) {
    auto* batch = dynamic_cast<SharedMemSqliteTransaction*>(transaction);
    return batch && batch->IsStarted() ? batch : nullptr;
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
    std::lock_guard<std::mutex> lock(exchangeLock_);
    WriteRequest(statement, request_);
    client_->Transact(request_.data(), request_.size(), response_);
    ResultSet rows = response_.empty() ? ResultSet() : reader_.Read({response_.data(), response_.size()});
    // A large answer's buffers go; small ones stay for the next exchange.
    constexpr size_t kKeptBufferBytes = size_t(4) << 20;
    if (response_.capacity() > kKeptBufferBytes) {
        response_ = {};
    }
    if (request_.capacity() > kKeptBufferBytes) {
        request_ = {};
    }
    return rows;
}

std::string SharedMemSqliteConnection::BuildRequest(const std::u16string& statement) const {
    std::string text;
    WriteRequest(statement, text);
    text.pop_back(); // the NUL
    return text;
}

void SharedMemSqliteConnection::WriteRequest(const std::u16string& statement, std::string& out) const {
    SharedMemSqliteTransaction* batch = StartedBatch(GetCurrentTransaction());
    const std::vector<std::u16string>* queue =
        batch && BeginsWith(statement, u"COMMIT TRANSACTION") ? &batch->GetQueue() : nullptr;
    // One allocation for a batch of plain text, instead of a buffer that doubles (and is copied)
    // as it grows.
    size_t size = statement.size();
    for (size_t i = 0; queue && i < queue->size(); ++i) {
        size += (*queue)[i].size() + RequestDocumentWriter::kStatementOverhead;
    }
    out.reserve(size + 2 * RequestDocumentWriter::kStatementOverhead);
    RequestDocumentWriter request(out);
    for (size_t i = 0; queue && i < queue->size(); ++i) {
        request.AddStatement((*queue)[i]);
    }
    request.AddStatement(statement);
    request.Finish();
}

} // namespace DataManager
