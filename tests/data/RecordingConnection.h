#pragma once

#include "data/SchedulerException.h"
#include "data/SharedMemSqliteConnection.h"
#include "data/SharedMemSqliteTransaction.h"
#include "helpers/TextConversion.h"
#include "helpers/XmlDocument.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The statements of one request, in order.
using Request = std::vector<std::u16string>;

// A connection to the real service that notes every request it sends, as the list of the
// statements in its request document; statements a started transaction holds back are not sent and
// so not noted until the COMMIT carries them.
class RecordingConnection : public DataManager::SharedMemSqliteConnection {
public:
    using SharedMemSqliteConnection::SharedMemSqliteConnection;

    DataManager::ResultSet Execute(const std::u16string& statement) override {
        if (!IsQueued(statement)) {
            requests.push_back(StatementsOf(BuildRequest(statement)));
        }
        return SharedMemSqliteConnection::Execute(statement);
    }

    // The requests sent since the last call, which forgets them.
    std::vector<Request> TakeRequests() { return std::exchange(requests, {}); }

    std::vector<Request> requests;

private:
    bool IsQueued(const std::u16string& statement) const {
        auto* batch = dynamic_cast<DataManager::SharedMemSqliteTransaction*>(GetCurrentTransaction());
        if (!batch) {
            return false;
        }
        return batch->IsStarted() ? DataManager::IsModifyingStatement(statement)
                                  : statement.rfind(u"BEGIN TRANSACTION", 0) == 0;
    }

    static Request StatementsOf(const std::string& document) {
        Xml::XmlDocument parsed(document, true);
        Request statements;
        for (Xml::XmlNode* statement : parsed.GetRoot()->SelectNodes(u"request/statement")) {
            statements.push_back(statement->GetInnerText());
        }
        return statements;
    }
};

// "BEGIN TRANSACTION", the statements, "COMMIT TRANSACTION": the request of a commit.
inline Request Batch(std::vector<std::u16string> statements) {
    statements.insert(statements.begin(), u"BEGIN TRANSACTION");
    statements.push_back(u"COMMIT TRANSACTION");
    return statements;
}

// The request that raises a table's counter.
inline Request VersionRaise(const std::u16string& table) {
    return {u"UPDATE DataObjectVersions SET UpdateID=UpdateID + 1 WHERE DataObjectName='" + table + u"'"};
}

// Runs the action and checks that it throws Scheduler::Exception with the code and message.
inline void ExpectSchedulerError(const std::function<void()>& action, int32_t code,
                                 const std::u16string& message) {
    try {
        action();
        ADD_FAILURE() << "no failure, expected " << WideToUtf8(message);
    } catch (const Scheduler::Exception& error) {
        EXPECT_EQ(error.code, code) << WideToUtf8(error.message);
        EXPECT_EQ(WideToUtf8(error.message), WideToUtf8(message));
    }
}
