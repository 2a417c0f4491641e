#pragma once

#include "interpreter/Entity.h"
#include "interpreter/EntityTable.h"
#include "interpreter/ErrorObject.h"
#include "interpreter/Expression.h"
#include "interpreter/FunctionTemplate.h"
#include "interpreter/NodeMemory.h"
#include "interpreter/Token.h"
#include "interpreter/VariableMap.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Larkwheel {

class LineCompiler;

// The parser of one script: entities, tokens, expression tree, variables, the DLLs the script's
// functions need and the error object its built-in functions report into. One thread uses a
// parser at a time; the process-wide token prototypes are the one shared resource.
class Parser {
    // First, so that it goes last, after every pooled node, token and value of the parser.
    NodeMemory::User memoryUser_;

public:
    Parser();
    virtual ~Parser();
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    virtual FunctionTemplate* FindFunction(const std::u16string& space, const std::u16string& name) = 0;
    virtual std::vector<std::u16string> ListFunctionNames(const std::u16string& space) = 0;
    virtual std::vector<std::u16string> ListPropertyNames(const std::u16string& space,
                                                          const std::u16string& className) = 0;

    // Parses and checks the script; throws Helper::Exception with the first error's message.
    void Parse(const std::u16string& script);
    // The same pipeline, appending the messages of failures to `errors` instead of throwing.
    void ParseCollectingErrors(const std::u16string& script, std::vector<std::u16string>& errors);
    // Runs the parsed tree; a built-in function's failure lands in `error`, not here.
    void Run();
    std::set<std::u16string> GetDependencyDlls() const { return dependencyDlls; }

    void Reset();
    void AddDependencyDlls(const std::vector<std::u16string>& names);
    void RemoveExpression(Expression* expression);
    // Cuts `text` into entities, which view the parser's own copy of it.
    Entity* BuildEntities(std::u16string text);
    Token* Tokenize(Entity* first, std::vector<std::u16string>* errors);

    EntityTable entities;
    std::vector<std::unique_ptr<Token>> tokens;
    ExpressionList expressions;
    std::set<std::u16string> dependencyDlls;
    VariableMap variables;
    Expression* root = nullptr;
    ErrorObject error;
    bool clearing = false;
    bool explicitSecurity = false;
    // Works out the steps every line runs as (LarkwheelParser hands in LineProgram's); a parser
    // without one cannot run its script.
    const LineCompiler* lineCompiler = nullptr;
    // The line starts checked in the statements being checked now and the first check result of
    // each, latest last (see Expression::GetCheckResult); a statement's entries go when its check
    // ends.
    std::vector<std::pair<const Expression*, Expression*>> checkResults;
    // Blocks and groups the tree builder is inside of right now.
    int32_t nestingDepth = 0;

    // Counts the times a node of this tree took on run state that a reset clears (a result item, a
    // branch taken, results kept by a line): a reset that finds the count as it left it has nothing
    // to clear.
    void NoteRunState() { ++runStateChanges_; }
    uint64_t RunStateChanges() const { return runStateChanges_; }

private:
    friend class Expression;
    friend class ResultOwnerScope;

    Token* Prepare(const std::u16string& script, std::vector<std::u16string>* errors);
    void BuildAndCheck(Token* first);
    void AddExpression(Expression* expression);

    // The text the entities view.
    std::u16string entityText_;
    // The line start whose run is making results right now (see ExecuteBlock).
    Expression* resultOwner_ = nullptr;
    // The first comment after each node that has one (see Expression::GetComments).
    std::unordered_map<const Expression*, Expression*> comments_;
    // Run results freed by the reset of their line, for reuse; still in the expression list.
    std::vector<Expression*> spareRunResults_;
    bool treeRan_ = false;
    uint64_t runStateChanges_ = 0;
};

} // namespace Larkwheel
