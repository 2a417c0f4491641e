#pragma once

#include "interpreter/Entity.h"
#include "interpreter/EntityTable.h"
#include "interpreter/Expression.h"
#include "interpreter/FunctionTemplate.h"
#include "interpreter/LineSteps.h"
#include "interpreter/ParseContext.h"
#include "interpreter/Token.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Larkwheel {

// The parser of one script: entities, tokens, expression tree, variables, the DLLs the script's
// functions need and the error object its built-in functions report into. One thread uses a
// parser at a time; the process-wide token prototypes are the one shared resource. What its tokens
// and nodes reach of it is the ParseContext it hands them.
class Parser : public ParseContext {
public:
    Parser();
    ~Parser() override;
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    FunctionTemplate* FindFunction(const std::u16string& space, const std::u16string& name) override = 0;
    int32_t LineOf(const Entity& entity) const override;
    virtual std::vector<std::u16string> ListFunctionNames(const std::u16string& space) = 0;
    virtual std::vector<std::u16string> ListPropertyNames(const std::u16string& space,
                                                          const std::u16string& className) = 0;

    // Parses and checks the script; throws Helper::Exception with the first error's message.
    void Parse(const std::u16string& script);
    // The same pipeline, appending the messages of failures to `errors` instead of throwing.
    void ParseCollectingErrors(const std::u16string& script, std::vector<std::u16string>& errors);
    // Runs the parsed script as the list of steps of its block (worked out at its first run); a
    // built-in function's failure lands in `error`, not here.
    void Run();
    std::set<std::u16string> GetDependencyDlls() const { return dependencyDlls; }

    void Reset();
    void RemoveExpression(Expression* expression);
    // Cuts `text` into entities, which view the parser's own copy of it.
    Entity* BuildEntities(std::u16string text);
    Token* Tokenize(Entity* first, std::vector<std::u16string>* errors);

    EntityTable entities;
    std::vector<std::unique_ptr<Token>> tokens;
    Expression* root = nullptr;

    // The list of steps the script's block runs as, once it has run; else null.
    const BlockSteps* RootSteps() const { return rootSteps_.get(); }

private:
    Token* Prepare(const std::u16string& script, std::vector<std::u16string>* errors);
    void BuildAndCheck(Token* first);
    // Fails naming the line of the "}" that closed the script's block early when anything after it
    // would run; `afterRoot` is the token after that brace.
    void RefuseStatementsAfterStrayBrace(const Token* afterRoot) const;

    // The text the entities view.
    std::u16string entityText_;
    std::unique_ptr<BlockSteps> rootSteps_;
};

} // namespace Larkwheel
