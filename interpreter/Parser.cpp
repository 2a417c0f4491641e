#include "interpreter/Parser.h"

#include "helpers/Exception.h"
#include "interpreter/TextCase.h"
#include "interpreter/TokenPrototypes.h"

#include <string_view>

namespace Larkwheel {

Parser::Parser() = default;

Parser::~Parser() {
    Reset();
}

void Parser::Reset() {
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
    checkResults.clear();
    spareRunResults_.clear();
    clearing = false;
    root = nullptr;
    nestingDepth = 0;
    resultOwner_ = nullptr;
    treeRan_ = false;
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
    // What each prototype's entities begin with, asked once: most prototypes cannot match most
    // entities, and a line of many terms would otherwise ask each of them about every term.
    std::vector<char16_t> firstCharacters;
    firstCharacters.reserve(prototypes.size());
    for (const Token* prototype : prototypes) {
        firstCharacters.push_back(prototype->FirstCharacter());
    }
    for (Entity* entity = first; entity != nullptr; entity = entity->Next()) {
        if (entity->isBlank) {
            continue;
        }
        const std::u16string_view text = entity->View();
        const char16_t begins = text.empty() ? u'\0' : ToLowerAscii(text[0]);
        Token* made = nullptr;
        for (size_t i = 0; i < prototypes.size(); ++i) {
            if (firstCharacters[i] != u'\0' && firstCharacters[i] != begins) {
                continue;
            }
            Token* prototype = prototypes[i];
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
            made->previous = last;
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

void Parser::BuildAndCheck(Token* first) {
    if (first != nullptr) {
        first->CreateExpression(nullptr);
        root = first->expression;
    }
    if (root == nullptr) {
        throw Helper::Exception(u"Script parsing failed.");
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
    if (treeRan_) {
        root->Reset(); // results of the previous run would make statements skip
    }
    treeRan_ = true;
    ExecuteBlock(root);
}

} // namespace Larkwheel
