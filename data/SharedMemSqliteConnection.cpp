/*
 * Routes each statement either into the current transaction's queue or out to the service. Execute
 * queues a statement only while a SharedMemSqliteTransaction is current: a modifying statement
 * once it is started, "BEGIN TRANSACTION" before that. Anything else is sent under exchangeLock_:
 * a request document built from StatementsToSend is written through the client, and reader_ parses
 * the result as its chunks arrive. The buffers and the reader are shared by every caller, which is
 * why the whole exchange runs under the lock.
 */
#include "data/SharedMemSqliteConnection.h"

#include "data/RequestDocumentWriter.h"
#include "data/SchedulerException.h"
#include "data/SharedMemSqliteTransaction.h"

namespace DataManager {

namespace {

// substr clamps to the text's length, so a text shorter than the prefix compares unequal. The
// match is case-sensitive, and an empty prefix matches any text.
bool BeginsWith(std::u16string_view text, std::u16string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Null when there is no current transaction, when it is of another type, or when it has not been
// started.
SharedMemSqliteTransaction* StartedBatch(Transaction* transaction) {
    auto* batch = dynamic_cast<SharedMemSqliteTransaction*>(transaction);
    return batch && batch->IsStarted() ? batch : nullptr;
}

// Reads the result's records as its chunks arrive, while the service sends the next ones.
class ArrivingResult : public Scheduler::SharedMem::Client::ResponseReader {
public:
    // Start runs before the first chunk can arrive, and again on Restarted, so a restarted
    // response is parsed from its beginning rather than appended to a half-read one.
    explicit ArrivingResult(ResultDocumentReader& reader) : reader_(reader) { reader_.Start(); }

    void Arrived(std::string_view response) override { reader_.ReadArrived(response); }
    void Restarted() override { reader_.Start(); }

private:
    ResultDocumentReader& reader_;
};

} // namespace

SharedMemSqliteConnection::SharedMemSqliteConnection(std::unique_ptr<Scheduler::SharedMem::Client> client)
    : client_(std::move(client)) {}

SharedMemSqliteConnection::~SharedMemSqliteConnection() = default;

Transaction* SharedMemSqliteConnection::BeginTransaction() {
    // The Transaction constructor makes the new object the connection's current transaction, so
    // later Execute calls see it.
    return new SharedMemSqliteTransaction(this);
}

bool IsModifyingStatement(std::u16string_view statement) {
    return BeginsWith(statement, u"INSERT INTO") || BeginsWith(statement, u"UPDATE") ||
           BeginsWith(statement, u"DELETE FROM");
}

// In a started transaction, "UPDATE Jobs ..." is queued and answers no rows, while "SELECT ..."
// and "COMMIT TRANSACTION" go out at once. In a transaction not yet started, only "BEGIN
// TRANSACTION" is queued.
ResultSet SharedMemSqliteConnection::Execute(const std::u16string& statement) {
    auto* transaction = dynamic_cast<SharedMemSqliteTransaction*>(GetCurrentTransaction());
    if (transaction && (transaction->IsStarted() ? IsModifyingStatement(statement)
                                                 : BeginsWith(statement, u"BEGIN TRANSACTION"))) {
        transaction->QueueStatement(statement);
        return {};
    }
    // The lock covers writing the request, the exchange and Finish, because requestPiece_,
    // response_ and reader_ are all used in between.
    std::lock_guard<std::mutex> lock(exchangeLock_);
    RequestDocumentWriter request(StatementsToSend(statement), requestPiece_);
    ArrivingResult arriving(reader_);
    client_->TransactWritten([&](char* out, size_t capacity) { return request.Write(out, capacity); },
                             response_, &arriving);
    // An empty response yields no rows, and Finish is not called.
    ResultSet rows = response_.empty() ? ResultSet() : reader_.Finish({response_.data(), response_.size()});
    // A large answer's buffers go; small ones stay for the next exchange.
    constexpr size_t kKeptBufferBytes = size_t(4) << 20;
    if (response_.capacity() > kKeptBufferBytes) {
        response_ = {};
    }
    if (requestPiece_.capacity() > kKeptBufferBytes) {
        requestPiece_ = {};
    }
    return rows;
}

// Takes no lock and queues nothing. It reads the current transaction's queue as it stands at the
// call.
std::string SharedMemSqliteConnection::BuildRequest(const std::u16string& statement) const {
    return RequestDocumentWriter::Text(StatementsToSend(statement));
}

std::vector<std::u16string_view>
SharedMemSqliteConnection::StatementsToSend(const std::u16string& statement) const {
    // The views point into the transaction's queue and into `statement`, so they stay valid only
    // while both live and the queue is unchanged.
    std::vector<std::u16string_view> statements;
    SharedMemSqliteTransaction* batch = StartedBatch(GetCurrentTransaction());
    // After Begin and one INSERT, the queue is {BEGIN TRANSACTION, INSERT ...}, so a COMMIT sends
    // three statements in that order.
    if (batch && BeginsWith(statement, u"COMMIT TRANSACTION")) {
        const std::vector<std::u16string>& queue = batch->GetQueue();
        statements.assign(queue.begin(), queue.end());
    }
    statements.push_back(statement);
    return statements;
}

} // namespace DataManager
