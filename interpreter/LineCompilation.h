#pragma once

#include "interpreter/LineProgram.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Larkwheel {

class CompilingLine;

// Works out a line's steps (LineProgram): takes the line's items in the order the reduction by run
// priority would take them, one step per item taken, and then notes what the runs can do without
// (constants read in place, results nobody reads, lines that only read or only compare). It fills
// the program it was handed, which runs the steps.
class LineCompilation {
public:
    // The program of a line with these items and run priorities.
    static std::unique_ptr<LineProgram> Compile(const LineItems& items, const int32_t* priorities);
    // What a parser is handed to work out its lines' and blocks' steps with.
    static const LineCompiler& Compiler();

private:
    using Entry = LineProgram::Entry;
    using Step = LineProgram::Step;
    using Slot = LineProgram::Slot;
    using AndPart = LineProgram::AndPart;

    explicit LineCompilation(LineProgram& program) : program_(program), rare_(program.RareParts()) {}

    // Lists the steps that reduce `line` as the reduction would, and returns what the reduction
    // leaves of it.
    std::vector<Entry> Reduce(std::vector<Entry> line, std::vector<int32_t>& producers);
    // Lists the parts of a line whose first "and" is the entry `at` of `line`.
    void ReduceAndParts(const std::vector<Entry>& line, size_t at, std::vector<int32_t>& producers);
    // Lists the step of the item chosen at `at` and takes what it uses up out of `line`;
    // false when the reduction stops there.
    bool TakeChosen(CompilingLine& line, int32_t at, std::vector<int32_t>& producers);
    // Lists the step of the construct or block chosen at `at`; false when the reduction stops there.
    bool TakeStatement(CompilingLine& line, int32_t at, std::vector<int32_t>& producers);
    // Takes out of `line` the items of the line inside the group at `at` that the line holds too.
    static void DropItemsOfTheGroupsLine(CompilingLine& line, int32_t at);
    // Notes which slots end as the line's results and makes their result items.
    void CollectResults(const std::vector<Entry>& line, const std::vector<int32_t>& producers);
    // Drops the steps that only read a constant: their slots hold the constant's value for good and
    // operators read it there (a constant that is one of the line's results keeps its step).
    void ReadConstantsInPlace();
    // Notes for every step whether another step reads its result.
    void NoteResultsRead();
    // Notes the slots whose steps may leave a value in them, which the end of a run lets go of.
    void NoteValueSlots();
    // Notes the group when the line runs only that group.
    void NoteOnlyGroup();
    // Notes whether the line is one comparison of operands read in place, which a condition runs
    // without its slots.
    void NoteLoneComparison();
    // Notes, for a line that only reads constants and variables, the step that gives each result.
    void NoteReadsOnly();

    LineProgram& program_;
    // The program's lists, by the names its runs know them by; the rare ones are let go of when
    // the line has none of them (Compile).
    LineProgram::Rare& rare_;
    std::vector<Step>& steps_ = program_.steps_;
    std::vector<LineProgram::AndChain>& andChains_ = rare_.andChains;
    std::vector<AndPart>& andParts_ = rare_.andParts;
    std::vector<Slot>& slots_ = program_.slots_;
    LineProgram::SlotList& valueSlots_ = program_.valueSlots_;
    LineProgram::SlotList& resultSlots_ = program_.resultSlots_;
    std::vector<AccumulatedExpression*>& groupNodes_ = rare_.groupNodes;
    const Expression*& onlyGroup_ = program_.onlyGroup_;
    bool& loneComparison_ = program_.loneComparison_;
    std::vector<int32_t>& resultReads_ = rare_.resultReads;
    std::vector<std::unique_ptr<BlockSteps>>& statements_ = rare_.statements;
};

} // namespace Larkwheel
