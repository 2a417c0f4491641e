#pragma once

// The kinds of step a line's program (the kinds up to Statement) and a block's list of steps (the
// rest) are made of, listed once: the enum below and the names the tests compare with
// interpreter/README.md's table of steps are both made from this list. A new kind goes here and into
// that table, which says what each does.
#define LARKWHEEL_STEP_KINDS(KIND)                                                                           \
    KIND(Constant)                                                                                           \
    KIND(ReadVariable)                                                                                       \
    KIND(ReadProperty)                                                                                       \
    KIND(Add)                                                                                                \
    KIND(Subtract)                                                                                           \
    KIND(Multiply)                                                                                           \
    KIND(Divide)                                                                                             \
    KIND(AppendOrAdd)                                                                                        \
    KIND(Compare)                                                                                            \
    KIND(Or)                                                                                                 \
    KIND(Assign)                                                                                             \
    KIND(Call)                                                                                               \
    KIND(Group)                                                                                              \
    KIND(Marker)                                                                                             \
    KIND(AndChain)                                                                                           \
    KIND(Statement)                                                                                          \
    KIND(RunLine)                                                                                            \
    KIND(RunLineWithoutBranch)                                                                               \
    KIND(JumpUnless)                                                                                         \
    KIND(Jump)                                                                                               \
    KIND(ForEachStart)                                                                                       \
    KIND(ForEachNext)

#include <cstdint>

namespace Larkwheel {

#define LARKWHEEL_STEP_KIND_ENTRY(name) name,
enum class StepKind : uint8_t { LARKWHEEL_STEP_KINDS(LARKWHEEL_STEP_KIND_ENTRY) };
#undef LARKWHEEL_STEP_KIND_ENTRY

#define LARKWHEEL_STEP_KIND_NAME(name) #name,
// The kinds' names in the enum's order.
inline constexpr const char* kStepKindNames[] = {LARKWHEEL_STEP_KINDS(LARKWHEEL_STEP_KIND_NAME)};
#undef LARKWHEEL_STEP_KIND_NAME

inline const char* StepKindName(StepKind kind) {
    return kStepKindNames[static_cast<int>(kind)];
}

} // namespace Larkwheel
