#include "interpreter/Parser.h"

#include "helpers/Exception.h"
#include "helpers/TextConversion.h"
#include "interpreter/Entity.h"
#include "interpreter/ScriptLines.h"
#include "interpreter/TextCase.h"
#include "interpreter/TokenPrototypes.h"

#include <array>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace Larkwheel {

namespace {

// The prototypes an entity may match, in their order: those that may match any entity and those
// whose first character the entity begins with (see Token::FirstCharacter). Most prototypes
// cannot match most entities, and a line of many terms would otherwise ask each of them about
// every term; the list for a character is made when an entity first begins with it.
class PrototypesByFirstCharacter {
public:
    explicit PrototypesByFirstCharacter(const std::vector<Token*>& prototypes) : prototypes_(prototypes) {
        firstCharacters_.reserve(prototypes.size());
        for (const Token* prototype : prototypes) {
            firstCharacters_.push_back(prototype->FirstCharacter());
        }
    }

    const std::vector<Token*>& For(std::u16string_view text) {
        const char16_t begins = text.empty() ? u'\0' : ToLowerAscii(text[0]);
        if (begins < ascii_.size()) {
            std::optional<std::vector<Token*>>& listed = ascii_[begins];
            if (!listed) {
                listed = List(begins);
            }
            return *listed;
        }
        auto found = others_.find(begins);
        if (found == others_.end()) {
            found = others_.emplace(begins, List(begins)).first;
        }
        return found->second;
    }

private:
    std::vector<Token*> List(char16_t begins) const {
        std::vector<Token*> listed;
        for (size_t i = 0; i < prototypes_.size(); ++i) {
            if (firstCharacters_[i] == u'\0' || firstCharacters_[i] == begins) {
                listed.push_back(prototypes_[i]);
            }
        }
        return listed;
    }

    const std::vector<Token*>& prototypes_;
    std::vector<char16_t> firstCharacters_;
    std::array<std::optional<std::vector<Token*>>, 128> ascii_;
    std::unordered_map<char16_t, std::vector<Token*>> others_;
};

} // namespace

Parser::Parser() = default;

Parser::~Parser() {
    Reset();
}

void Parser::Reset() {
    rootSteps_.reset();
    variables.Clear();
    entities.clear();
    std::u16string().swap(entityText_);
    tokens.clear();
    clearing = true;
    for (auto it = expressions.begin(); it != expressions.end();) {
        Expression* expression = *it;
        ++it; // the expression goes with its links
        delete expression;
    }
    expressions.clear();
    comments_.clear();
    keptTexts_.clear();
    checkResults.clear();
    clearing = false;
    root = nullptr;
    nestingDepth = 0;
}

void Parser::RemoveExpression(Expression* expression) {
    if (expression->parser == this) {
        expressions.erase(expression);
    }
}

Entity* Parser::BuildEntities(std::u16string text) {
    entities.clear();
    entityText_ = std::move(text);
    return entities.Build(entityText_, -3);
}

Token* Parser::Tokenize(Entity* first, std::vector<std::u16string>* errors) {
    Helper::Threading::ScopedLock lock(&TokenPrototypeLock());
    const std::vector<Token*>& prototypes = TokenPrototypeList();
    Token* firstToken = nullptr;
    Token* last = nullptr;
    // Every token starts at an entity that is no blank: the list is made at that size at most.
    size_t starts = 0;
    for (Entity* entity = first; entity != nullptr; entity = entity->Next()) {
        starts += entity->isBlank ? 0 : 1;
    }
    tokens.reserve(tokens.size() + starts);
    PrototypesByFirstCharacter candidates(prototypes);
    for (Entity* entity = first; entity != nullptr; entity = entity->Next()) {
        if (entity->isBlank) {
            continue;
        }
        Token* made = nullptr;
        for (Token* prototype : candidates.For(entity->View())) {
            try {
                made = prototype->Match(this, entity);
            } catch (const Helper::Exception& failure) {
                if (errors == nullptr) {
                    throw;
                }
                errors->push_back(failure.message);
            }
            if (made != nullptr) {
                break;
            }
        }
        if (made == nullptr) {
            std::u16string message = u"Syntax error, unknown token '" + entity->GetText() + u"'.";
            if (errors == nullptr) {
                throw Helper::Exception(message);
            }
            errors->push_back(message);
            continue;
        }
        tokens.emplace_back(made);
        if (last != nullptr) {
            last->next = made;
        } else {
            firstToken = made;
        }
        last = made;
    }
    // Names after "$" and ":" start no token of their own, so the list was made larger than it is.
    tokens.shrink_to_fit();
    return firstToken;
}

Token* Parser::Prepare(const std::u16string& script, std::vector<std::u16string>* errors) {
    Reset();
    // The script is wrapped in a block; the entities keep this text, so it is made at its size.
    std::u16string wrapped;
    wrapped.reserve(script.size() + 6);
    wrapped.append(u"{\r\n").append(script).append(u"\r\n}");
    Entity* first = BuildEntities(std::move(wrapped));
    return Tokenize(first, errors);
}

namespace {

// Whether a token after the script's block would run something: all but line breaks, ";",
// comments and further closing braces.
bool WouldRun(const Token& token) {
    const Entity& entity = *token.entity;
    if (entity.isNewline || entity.isLineComment || entity.isBlockComment) {
        return false;
    }
    const std::u16string_view text = entity.View();
    return text != u";" && text != u"}";
}

// The entity before `entity` that is no blank.
const Entity* PreviousNonBlank(const Entity* entity) {
    do {
        entity = entity->Previous();
    } while (entity != nullptr && entity->isBlank);
    return entity;
}

} // namespace

void Parser::RefuseStatementsAfterStrayBrace(const Token* afterRoot) const {
    // The script's block closes at the first "}" that has no "{" of its own; what follows is
    // neither checked nor run, which is sound only when nothing there would run (a script that
    // ends in a stray brace and comments runs whole).
    const Token* running = afterRoot;
    while (running != nullptr && !WouldRun(*running)) {
        running = running->next;
    }
    if (running == nullptr) {
        return;
    }
    const Entity* stray = PreviousNonBlank(afterRoot->entity);
    throw Helper::Exception(u"Syntax error: the '}' on line " + Helper::IntToWString(LineOf(*stray)) +
                            u" closes no block, so the statements after it would never run.");
}

int32_t Parser::LineOf(const Entity& entity) const {
    // Positions count in the script as it was handed over, after the wrapper's opening "{" CR LF.
    constexpr size_t kWrapperStart = 3;
    const std::u16string_view script = std::u16string_view(entityText_).substr(kWrapperStart);
    return ScriptLines::LineAt(script, entity.position < 0 ? 0 : static_cast<size_t>(entity.position));
}

void Parser::BuildAndCheck(Token* first) {
    Token* afterRoot = nullptr;
    if (first != nullptr) {
        afterRoot = first->CreateExpression(nullptr);
        root = first->expression;
    }
    if (root == nullptr) {
        throw Helper::Exception(u"Script parsing failed.");
    }
    if (afterRoot != nullptr) {
        RefuseStatementsAfterStrayBrace(afterRoot);
    }
    CheckBlock(root);
}

void Parser::Parse(const std::u16string& script) {
    BuildAndCheck(Prepare(script, nullptr));
}

void Parser::ParseCollectingErrors(const std::u16string& script, std::vector<std::u16string>& errors) {
    Token* first = Prepare(script, &errors);
    try {
        BuildAndCheck(first);
    } catch (const Helper::Exception& failure) {
        errors.push_back(failure.message);
    }
}

void Parser::Run() {
    if (root == nullptr) {
        throw Helper::Exception(u"Script is not parsed.");
    }
    error.Reset();
    variables.Clear();
    if (!rootSteps_) {
        if (lineCompiler == nullptr) {
            throw Helper::Exception(u"The script has no compiler for its lines.");
        }
        rootSteps_ = lineCompiler->CompileBlock(root);
    }
    rootSteps_->Run();
}

} // namespace Larkwheel
