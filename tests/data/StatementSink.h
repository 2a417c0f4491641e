#pragma once

#include "data/Database.h"
#include "helpers/TextConversion.h"

#include <string>
#include <vector>

// A database that only keeps the statements it is given, of the type the test names: for what
// never reaches the service (the schema the service makes itself, a database of a foreign type).
class StatementSink : public DataManager::Database {
public:
    explicit StatementSink(std::u16string type) : type_(std::move(type)) {}

    std::u16string GetTypeName() const override { return type_; }
    DataManager::Transaction* BeginTransaction() override { return nullptr; }
    DataManager::ResultSet Execute(const std::u16string& statement) override {
        statements.push_back(WideToUtf8(statement));
        return {};
    }

    std::vector<std::string> statements;

private:
    std::u16string type_;
};
