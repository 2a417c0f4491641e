/*
 * Renders the compiled steps of a parsed script as text lines to be compared with the "steps" and
 * "block" expectations. DumpScript walks the root block statement by statement. A plain line
 * prints its LineProgram's steps joined by "; ". A construct alone on its line prints its text and
 * its condition line's steps, then its block indented by "| ". DumpBlockSteps instead lists the
 * root's BlockProgram, one line per step with its index, jump target and the line it runs.
 * Operands appear as variable names, property names prefixed with ":", constants, or result slots
 * "sN".
 */
#include "StepDump.h"

#include "helpers/TextConversion.h"
#include "interpreter/BlockProgram.h"
#include "interpreter/LineProgram.h"
#include "interpreter/expressions/VariableExpression.h"
#include "interpreter/expressions/VerticalContainer.h"

namespace StepDump {

namespace {

using Larkwheel::BlockProgram;
using Larkwheel::Expression;
using Larkwheel::LineProgram;
using Larkwheel::Helper::WideToUtf8;

// OperandText uses this to tell a step's result slot from a constant slot: a slot some step writes
// always prints as sN, even when ValueIn finds a value in it.
bool WrittenByAStep(const LineProgram& program, int32_t slot) {
    for (const LineProgram::Step& step : program.Steps()) {
        if (step.out == slot) {
            return true;
        }
    }
    return false;
}

std::string OperandText(const LineProgram& program, const LineProgram::Operand& operand) {
    if (operand.isVariable) {
        return WideToUtf8(operand.node->GetText());
    }
    if (operand.node != nullptr) {
        return ":" + WideToUtf8(operand.node->GetText()); // a property read in place
    }
    // Only a slot that holds a value and that no step writes is printed as a constant.
    const Larkwheel::Value* constant = program.ValueIn(operand.slot);
    if (constant != nullptr && !WrittenByAStep(program, operand.slot)) {
        const std::string text = WideToUtf8(constant->Text());
        // Quoting strings keeps the string "1" apart from the number 1 in the dump.
        return constant->Kind() == Larkwheel::ValueKind::String ? "\"" + text + "\"" : text;
    }
    // A slot with no constant prints by number, for example "s2".
    return "s" + std::to_string(operand.slot);
}

// Only steps of these kinds print their item's text after the kind name; all others print just the
// kind and their operands.
bool NamesItsItem(Larkwheel::StepKind kind) {
    using Larkwheel::StepKind;
    return kind == StepKind::Constant || kind == StepKind::ReadVariable || kind == StepKind::ReadProperty ||
           kind == StepKind::Call || kind == StepKind::Compare || kind == StepKind::Marker ||
           kind == StepKind::Statement;
}

std::string StepText(const LineProgram& program, const LineProgram::Step& step) {
    // Each step prints as "s<out> = <kind>", then the item text for the kinds above, then each
    // operand that is present.
    std::string text = "s" + std::to_string(step.out) + " = " + Larkwheel::StepKindName(step.kind);
    if (NamesItsItem(step.kind)) {
        text += " " + WideToUtf8(step.item->GetText());
    }
    // Missing operands are left out, so a step with one operand prints only that one.
    for (const LineProgram::Operand* operand : {&step.left, &step.right}) {
        if (!operand->Missing()) {
            text += " " + OperandText(program, *operand);
        }
    }
    return text;
}

// The step list of the line that starts here, when it has one.
const LineProgram* ProgramOf(const Expression* lineStart) {
    // The cast gives null when the line has no steps or they are not a LineProgram, and LineText
    // then prints "no steps".
    return dynamic_cast<const LineProgram*>(Larkwheel::LineStepsOf(lineStart));
}

std::string LineText(const Expression* lineStart) {
    const LineProgram* program = ProgramOf(lineStart);
    if (program == nullptr) {
        return "no steps";
    }
    std::string text;
    for (const LineProgram::Step& step : program->Steps()) {
        text += (text.empty() ? "" : "; ") + StepText(*program, step);
    }
    return text;
}

// Declared ahead because DumpBlock and DumpConstructs call each other for nested blocks.
void DumpBlock(const Expression* block, const std::string& lead, std::vector<std::string>& lines);

// A construct alone on its line, with its condition (the line inside its group) and its block;
// the constructs that follow it on the line (ElseIf, Else) in turn.
void DumpConstructs(const Expression* construct, const std::string& lead, std::vector<std::string>& lines) {
    // Follows the chain through next, so If, ElseIf and Else print at the same lead; a block found
    // in the chain is dumped at that lead without extra indent.
    for (const Expression* item = construct; item != nullptr; item = item->next) {
        if (item->Is(Larkwheel::NodeKind::VerticalContainer)) {
            DumpBlock(item, lead, lines);
            continue;
        }
        std::string text = lead + WideToUtf8(item->GetText());
        const Expression* group = item->ArgumentContainer();
        // The condition line lies two containers down (the construct's group, then the line inside
        // it) and is printed only when both exist.
        if (group != nullptr && group->ArgumentContainer() != nullptr) {
            text += " (" + LineText(group->ArgumentContainer()) + ")";
        }
        lines.push_back(text);
        // Each level of nesting adds "| " to the lead.
        if (item->Body() != nullptr && item->Body()->Is(Larkwheel::NodeKind::VerticalContainer)) {
            DumpBlock(item->Body(), lead + "| ", lines);
        }
    }
}

void DumpBlock(const Expression* block, const std::string& lead, std::vector<std::string>& lines) {
    // The static_cast relies on every caller passing a VerticalContainer, which each call site
    // checks first.
    for (const Expression* statement : static_cast<const Larkwheel::VerticalContainer*>(block)->statements) {
        if (statement->Is(Larkwheel::NodeKind::NextVerticalExpression) || statement->IsComment()) {
            continue; // a line break or comment, which runs nothing
        }
        // A construct with more after it on its line is dumped as that whole line's steps instead.
        if (IsStandaloneKind(statement->GetKind()) && statement->next == nullptr) {
            DumpConstructs(statement, lead, lines);
        } else {
            lines.push_back(lead + LineText(statement));
        }
    }
}

std::string BlockStepText(const BlockProgram& program, size_t at) {
    const BlockProgram::Step& step = program.Steps()[at];
    std::string text = std::to_string(at) + " " + Larkwheel::StepKindName(step.kind);
    // A negative target means the step does not jump; otherwise the line reads "<index> <kind> ->
    // <target>".
    if (step.target >= 0) {
        text += " -> " + std::to_string(step.target);
    }
    switch (step.kind) {
    case Larkwheel::StepKind::RunLine:
    case Larkwheel::StepKind::RunLineWithoutBranch:
        return text + ": " + LineText(step.node);
    case Larkwheel::StepKind::JumpUnless: {
        // The line the condition runs: the one inside its group.
        const Expression* group = step.node->ArgumentContainer();
        // The step's own line is used when set; otherwise the line inside the construct's group.
        const Expression* line = step.line != nullptr ? step.line : group->ArgumentContainer();
        return text + ": " + WideToUtf8(step.node->GetText()) + " (" + LineText(line) + ")";
    }
    case Larkwheel::StepKind::ForEachStart:
        // The line inside the group, which gives the variable and the array.
        return text + ": (" + LineText(step.node->ArgumentContainer()->ArgumentContainer()) + ")";
    default:
        return text;
    }
}

} // namespace

std::vector<std::string> DumpBlockSteps(const Larkwheel::Parser& parser) {
    std::vector<std::string> lines;
    // Gives an empty list when there is no root block or its steps are not a BlockProgram.
    if (parser.root == nullptr || !parser.root->Is(Larkwheel::NodeKind::VerticalContainer)) {
        return lines;
    }
    const auto* program = dynamic_cast<const BlockProgram*>(parser.RootSteps());
    if (program == nullptr) {
        return lines;
    }
    for (size_t at = 0; at < program->Steps().size(); ++at) {
        lines.push_back(BlockStepText(*program, at));
    }
    return lines;
}

// Unlike DumpBlockSteps, this needs only the per-line programs, not a BlockProgram for the root.
std::vector<std::string> DumpScript(const Larkwheel::Parser& parser) {
    std::vector<std::string> lines;
    if (parser.root != nullptr && parser.root->Is(Larkwheel::NodeKind::VerticalContainer)) {
        DumpBlock(parser.root, "", lines);
    }
    return lines;
}

} // namespace StepDump
