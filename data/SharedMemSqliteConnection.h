#pragma once

#include "data/AbstractSqliteDatabase.h"
#include "data/ResultDocumentReader.h"
#include "data/SharedMemClient.h"
#include "helpers/XmlNode.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace DataManager {

// The data layer's connection to one of the scheduler service's databases. It never opens a
// database file: each statement travels as a request document through the database's channel and
// comes back as a result document. While a transaction is started on it, the modifying statements
// of every thread that uses it are queued and go out together with the COMMIT.
class SharedMemSqliteConnection : public AbstractSqliteDatabase {
public:
    explicit SharedMemSqliteConnection(std::unique_ptr<Scheduler::SharedMem::Client> client);

    std::u16string GetTypeName() const override { return u"DataManager.SharedMemSqliteConnection"; }
    // A new SharedMemSqliteTransaction, not yet begun, which becomes the current transaction.
    Transaction* BeginTransaction() override;
    ~SharedMemSqliteConnection() override;
    // Queues the statement in a started transaction (or "BEGIN TRANSACTION" in one not yet started)
    // and answers no rows; otherwise sends it and answers the service's rows. A failure document
    // throws Scheduler::Exception with the service's code and message, and so does (-1) an answer
    // that is not a well-formed result document; channel failures pass through unchanged.
    ResultSet Execute(const std::u16string& statement) override;

    // The request document for the statement (without the NUL that ends it on the channel): a
    // COMMIT of a started transaction carries the whole queue before it.
    std::string BuildRequest(const std::u16string& statement) const;

private:
    // The statements the request for `statement` carries: a COMMIT of a started transaction
    // carries the whole queue before it.
    std::vector<std::u16string_view> StatementsToSend(const std::u16string& statement) const;

    std::unique_ptr<Scheduler::SharedMem::Client> client_;
    // Keeps Xerces initialised while the connection lives: otherwise every exchange would start it
    // for the request and stop it after the result, which costs more than the exchange itself.
    Larkwheel::Helper::XmlCore::XercesUse<Xml::XmlLayer> xercesInUse_;
    // The buffers and the reader, kept from one exchange to the next; the threads that share the
    // connection take turns with them.
    std::mutex exchangeLock_;
    std::string requestPiece_;
    std::vector<char> response_;
    ResultDocumentReader reader_;
};

// True when the statement begins, exactly and case-sensitively, with "INSERT INTO", "UPDATE" or
// "DELETE FROM": the statements a started transaction holds back.
bool IsModifyingStatement(std::u16string_view statement);

} // namespace DataManager
