#include "service/core/ResultDocument.h"

#include "data/XmlValueText.h"

#include <sqlite3.h>

namespace SchedulerService {

using namespace DataManager::XmlValue;

namespace {

std::string WithDeclaration(const std::string& body, bool xml11) {
    std::string document = xml11 ? "<?xml version=\"1.1\" encoding=\"UTF-8\"?>\n"
                                 : "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    document += body;
    return document;
}

void AppendRecord(std::string& body, const RowSet& rowSet, const std::vector<std::optional<std::string>>& row,
                  bool& xml11) {
    body += "<record>";
    for (size_t i = 0; i < rowSet.columns.size(); ++i) {
        const std::string& name = rowSet.columns[i];
        body += '<';
        body += name;
        if (!row[i]) {
            body += "/>";
            continue;
        }
        body += '>';
        AppendValue(body, *row[i], xml11);
        body += "</";
        body += name;
        body += '>';
    }
    body += "</record>";
}

const std::string* FindUnfitColumnName(const ExecutionResult& result) {
    for (const RowSet& rowSet : result.rowSets) {
        for (const std::string& name : rowSet.columns) {
            if (!IsElementName(name)) {
                return &name;
            }
        }
    }
    return nullptr;
}

} // namespace

std::string WriteResultDocument(const ExecutionResult& result) {
    if (result.failure) {
        return WriteFailureDocument(*result.failure);
    }
    if (const std::string* name = FindUnfitColumnName(result)) {
        return WriteFailureDocument(Failure{SQLITE_ERROR, "The column name '" + *name +
                                                              "' cannot be sent; give the column a name of "
                                                              "letters, digits and '_' with AS."});
    }
    bool xml11 = false;
    std::string body = "<result status=\"success\">";
    if (!result.rowSets.empty()) {
        body += "<records>";
        for (const RowSet& rowSet : result.rowSets) {
            for (const auto& row : rowSet.rows) {
                AppendRecord(body, rowSet, row, xml11);
            }
        }
        body += "</records>";
    }
    body += "</result>";
    return WithDeclaration(body, xml11);
}

std::string WriteFailureDocument(const Failure& failure) {
    bool xml11 = false;
    std::string body = "<result status=\"failure\"><Error><ErrorCode>";
    body += std::to_string(failure.code);
    body += "</ErrorCode><ErrorMessage>";
    AppendValue(body, failure.message, xml11);
    body += "</ErrorMessage></Error></result>";
    return WithDeclaration(body, xml11);
}

} // namespace SchedulerService
