#pragma once

#include <cstdint>
#include <type_traits>

// Hardware faults inside a call arriving as typed exceptions.
//
// Each thread has a structured-exception translator, none at the start. RunTranslatingFaults runs a
// call; when the call faults (an access violation, an integer division by zero, an illegal
// instruction, a stack overflow ...) the thread's translator gets the fault's code and throws, and
// that exception leaves RunTranslatingFaults. The usual translator is TranslateStructuredException:
//
//     RestoreSeTranslator restore(SetSeTranslator(TranslateStructuredException));
//     RunTranslatingFaults([&] { function.Execute(); });   // a fault throws SE_Exception
//
// The frames between the fault and RunTranslatingFaults are abandoned without running their
// destructors (platform/processes/FaultGuard.h says why and what else a caller must know).
namespace Larkwheel::Helper {

// A translator throws for the code it gets; the exception record is not available here (null).
using SeTranslator = void (*)(uint32_t code, void* exceptionRecord);

// Throws SE_Exception carrying the code.
[[noreturn]] void TranslateStructuredException(uint32_t code, void* exceptionRecord);

// Installs the calling thread's translator (null: none) and answers the one it replaces.
SeTranslator SetSeTranslator(SeTranslator translator);

// Puts a translator back when the scope ends, however it ends.
class RestoreSeTranslator {
public:
    explicit RestoreSeTranslator(SeTranslator previous) : previous_(previous) {}
    ~RestoreSeTranslator() { SetSeTranslator(previous_); }
    RestoreSeTranslator(const RestoreSeTranslator&) = delete;
    RestoreSeTranslator& operator=(const RestoreSeTranslator&) = delete;

private:
    SeTranslator previous_;
};

// Runs call(context) and hands a fault inside it to the thread's translator. Without a translator
// the call runs unguarded, so a fault ends the process as it always would.
void RunTranslatingFaults(void (*call)(void*), void* context);

template <class Call>
void RunTranslatingFaults(Call&& call) {
    using CallType = std::remove_reference_t<Call>;
    RunTranslatingFaults([](void* context) { (*static_cast<CallType*>(context))(); },
                         const_cast<void*>(static_cast<const void*>(&call)));
}

} // namespace Larkwheel::Helper
