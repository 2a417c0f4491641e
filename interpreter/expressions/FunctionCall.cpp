/*
 * Builds, checks and runs calls of registered functions. The constructor takes in the argument
 * group. Check checks that group, makes an instance to collect dependency DLLs and to test and
 * copy the argument values, and returns a result holding the instance's default result. At run
 * time Call resolves the template, which is looked up again only when the registry's generation
 * changes. It then runs either a fresh instance or the kept one, with the parser's stop request
 * tested around Invoke.
 */
#include "interpreter/expressions/FunctionCall.h"

#include "helpers/Exception.h"
#include "helpers/TextConversion.h"
#include "interpreter/FunctionNameToken.h"
#include "interpreter/FunctionRegistry.h"
#include "interpreter/FunctionTemplate.h"
#include "interpreter/ParseContext.h"
#include "interpreter/expressions/Results.h"

namespace Larkwheel {

namespace {

std::u16string Number(size_t value) {
    return Helper::IntToWString(static_cast<int32_t>(value));
}

// The first result inside a group's check result; the arguments follow it through next links.
Expression* FirstArgument(Expression* groupResult) {
    return groupResult != nullptr ? groupResult->ArgumentContainer() : nullptr;
}

} // namespace

std::shared_ptr<Value> PassedValue(Expression& argument) {
    Value* value = argument.GetValue();
    // Comparing raw pointers tells whether GetValue returns the item's own held value or one it
    // reads from elsewhere.
    if (argument.HeldValue().get() == value) {
        return FunctionTemplate::PassedArgument(argument.HeldValue());
    }
    return ShareValue(Value::Clone(value));
}

FunctionCall::FunctionCall(Token* token, Expression* predecessor) : Expression(token) {
    const FunctionNameToken& function = FunctionToken();
    text = parser->KeptText(function.functionNamespace + u"." + function.functionName);
    evaluable = true;
    const std::u16string failure =
        u"Syntax error, failed to evaluate arguments for function '" + GetText() + u"'.";
    if (token->next == nullptr) {
        throw Helper::Exception(failure);
    }
    // The group is built with the call as its context, and the token it returns becomes the call's
    // next token, so the line goes on after ")".
    SetNextToken(token->next->CreateExpression(this));
    Expression* arguments = token->next->expression;
    if (arguments == nullptr || !arguments->Is(NodeKind::HorizontalContainer)) {
        throw Helper::Exception(failure);
    }
    SetArgumentContainer(arguments);
    LinkExpression(this, predecessor);
}

FunctionCall::~FunctionCall() = default;

const FunctionNameToken& FunctionCall::FunctionToken() const {
    return static_cast<const FunctionNameToken&>(*token);
}

std::u16string FunctionCall::GetDataType() {
    return FunctionToken().returnType;
}

const FunctionTemplate& FunctionCall::RegisteredTemplate() {
    FunctionRegistry& registry = FunctionRegistry::Instance();
    // A null template_ means this is the first look-up; a changed generation means the cached
    // template, and the kept instance made from it, may be stale.
    if (template_ == nullptr || templateGeneration_ != registry.Generation()) {
        const FunctionNameToken& function = FunctionToken();
        // A run using the kept instance must not lose it here; RunScope in Call resets it when
        // that run ends.
        if (running_) {
            dropKeptInstance_ = true; // the run using it lets go of it when it ends
        } else {
            keptInstance_.reset();
        }
        template_ = registry.Find(function.functionNamespace, function.functionName);
        if (template_ == nullptr) {
            // Throws the registry's own message for the namespace or function that is missing.
            std::unique_ptr<FunctionTemplate>(registry.CreateInstance(
                function.functionNamespace, function.functionName, parser->explicitSecurity, &parser->error));
        }
        // Both flags are cached for each generation so that Call and RunOn need not ask the
        // template on every run.
        keepsState_ = template_->KeepsStateBetweenCalls();
        onlyReadsArguments_ = template_->OnlyReadsArguments();
        templateGeneration_ = registry.Generation();
    }
    return *template_;
}

std::unique_ptr<FunctionTemplate> FunctionCall::CreateInstance() {
    const FunctionTemplate& registered = RegisteredTemplate();
    std::unique_ptr<FunctionTemplate> instance(registered.New(parser->explicitSecurity, &parser->error));
    instance->traceSource = &registered;
    return instance;
}

void FunctionCall::CheckArguments(FunctionTemplate& instance, Expression* argument) const {
    const std::vector<std::u16string>& types = FunctionToken().parameterTypes;
    const int32_t required = instance.GetRequiredParameterCount();
    size_t position = 1;
    for (; position <= types.size(); ++position, argument = argument->next) {
        if (argument == nullptr) {
            // Missing arguments end the check early only if the required count is not -1 and has
            // been reached. With 3 declared types and a required count of 1, one argument returns
            // at position 2, while no argument throws at position 1.
            if (required != -1 && static_cast<int32_t>(position - 1) >= required) {
                return;
            }
            throw Helper::Exception(u"Failed to evaluate parameter number " + Number(position) +
                                    u" for function call '" + QualifiedName() + u"'.");
        }
        const std::u16string& expected = types[position - 1];
        Value* value = argument->GetValue();
        if (!instance.CheckArgumentType(static_cast<int32_t>(position), expected, value)) {
            throw Helper::Exception(u"Data type '" + value->Type() + u"' for parameter number " +
                                    Number(position) + u" for function " + QualifiedName() +
                                    u"' differs from the expected type '" + expected + u"'.");
        }
        instance.arguments.emplace_back(Value::Clone(value));
    }
    // Extra arguments are counted so that the message shows how many arrived: 2 declared and 3
    // given throws "accept 2 ... received 3".
    size_t given = position - 1;
    for (; argument != nullptr; argument = argument->next) {
        ++given;
    }
    if (given != types.size()) {
        throw Helper::Exception(u"Function call '" + QualifiedName() + u"' accept " + Number(types.size()) +
                                u" parameter(s), received " + Number(given) + u".");
    }
}

Expression* FunctionCall::Check(Line&) {
    // Checking the group first gives it a check result, whose inner chain holds the argument
    // results.
    CheckBlock(ArgumentContainer());
    Expression* first = FirstArgument(ArgumentContainer()->GetCheckResult());
    std::unique_ptr<FunctionTemplate> instance = CreateInstance();
    instance->PrepareToRun();
    std::vector<std::u16string> dlls = instance->GetDependencyDlls();
    if (!dlls.empty()) {
        parser->AddDependencyDlls(dlls);
    }
    CheckArguments(*instance, first);
    Consume(this);
    return EvaluatedExpression::Create(parser, NodeKind::None, instance->GetDefaultResult());
}

std::shared_ptr<Value> FunctionCall::RunOn(FunctionTemplate& instance, ArgumentRun runArguments) {
    // The arguments run straight into the instance; a function that may change its arguments then
    // gets copies of its own.
    runArguments(*this, FunctionToken().parameterTypes.size(), instance.arguments);
    if (!onlyReadsArguments_) {
        instance.CopyArgumentsItMayChange();
    }
    // A run stopped while the call was made or in flight (a box waiting for its answer) uses
    // nothing the call gives.
    parser->stop.EndRunIfRequested();
    instance.Invoke();
    parser->stop.EndRunIfRequested();
    return instance.TakeResult();
}

std::shared_ptr<Value> FunctionCall::Call(ArgumentRun runArguments) {
    // The instance first, so that the arguments go straight into it; the check pass has already
    // found the function, so making it cannot fail where running the arguments would not.
    RegisteredTemplate();
    // A nested run of this same call (running_), or a function that keeps state, gets a fresh
    // instance that is destroyed when this branch returns.
    if (running_ || keepsState_) {
        std::unique_ptr<FunctionTemplate> instance = CreateInstance();
        return RunOn(*instance, runArguments);
    }
    if (keptInstance_ == nullptr) {
        keptInstance_ = CreateInstance();
    }
    FunctionTemplate& instance = *keptInstance_;
    instance.securityFlag = parser->explicitSecurity;
    // However the run ends (a failing argument line throws), the instance is left as New made it.
    struct RunScope {
        FunctionCall& call;
        FunctionTemplate& instance;
        ~RunScope() {
            instance.FinishCall();
            call.running_ = false;
            if (call.dropKeptInstance_) {
                call.keptInstance_.reset();
                call.dropKeptInstance_ = false;
            }
        }
    } scope{*this, instance};
    // running_ is set only after the scope exists, so its destructor always clears the flag and
    // applies any drop that RegisteredTemplate asked for during the run.
    running_ = true;
    return RunOn(instance, runArguments);
}

} // namespace Larkwheel
