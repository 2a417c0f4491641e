#pragma once

#include "interpreter/ErrorObject.h"
#include "interpreter/ExpressionList.h"
#include "interpreter/NodeMemory.h"
#include "interpreter/StopRequest.h"
#include "interpreter/VariableMap.h"

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Larkwheel {

class Entity;
class Expression;
class FunctionTemplate;
class LineCompiler;

// What the tokens and nodes of a script hold of the parser that made them: the expressions, the
// variables, the error object, the state of the tree being built, checked and run, and the lookup
// of a registered function. The parser is one; it hands itself to its tokens and nodes as this, so
// that they depend on this and not on the parser that drives them.
class ParseContext {
    // First, so that it goes last, after every pooled node, token and value of the parser.
    NodeMemory::User memoryUser_;

public:
    ParseContext() = default;
    virtual ~ParseContext();
    ParseContext(const ParseContext&) = delete;
    ParseContext& operator=(const ParseContext&) = delete;

    virtual FunctionTemplate* FindFunction(const std::u16string& space, const std::u16string& name) = 0;
    // The line, from 1, of the script as it was handed over on which `entity` begins: what a check
    // error names.
    virtual int32_t LineOf(const Entity& entity) const = 0;

    void AddDependencyDlls(const std::vector<std::u16string>& names);

    // The parser's one copy of a text its nodes show that the script does not hold as it is (a
    // variable's name with its "$", a call's qualified name): a view of it valid until the parser
    // lets go of its tree.
    std::u16string_view KeptText(std::u16string text) { return *keptTexts_.insert(std::move(text)).first; }

    ExpressionList expressions;
    std::set<std::u16string> dependencyDlls;
    VariableMap variables;
    ErrorObject error;
    // Set by another thread to end the run (the editor's stop of a run at the program's exit).
    StopRequest stop;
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

protected:
    friend class Expression;

    void AddExpression(Expression* expression) { expressions.push_back(expression); }

    // The first comment after each node that has one (see Expression::GetComments).
    std::unordered_map<const Expression*, Expression*> comments_;
    std::unordered_set<std::u16string> keptTexts_;
};

} // namespace Larkwheel
