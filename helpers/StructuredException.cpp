#include "helpers/StructuredException.h"

#include "helpers/Exception.h"
#include "platform/processes/FaultGuard.h"

#include <cstdlib>

namespace Larkwheel::Helper {

namespace {
thread_local SeTranslator tTranslator = nullptr;
}

void TranslateStructuredException(uint32_t code, void* /*exceptionRecord*/) {
    throw SE_Exception(code);
}

SeTranslator SetSeTranslator(SeTranslator translator) {
    SeTranslator previous = tTranslator;
    tTranslator = translator;
    return previous;
}

void RunTranslatingFaults(void (*call)(void*), void* context) {
    SeTranslator translator = tTranslator;
    if (translator == nullptr) {
        call(context);
        return;
    }
    uint32_t fault = Platform::RunCatchingFaults(call, context);
    if (fault == 0) {
        return;
    }
    translator(fault, nullptr);
    // A translator that does not throw leaves the fault unhandled, which ends the process.
    std::abort();
}

} // namespace Larkwheel::Helper
