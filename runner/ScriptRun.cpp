#include "runner/ScriptRun.h"

#include "helpers/Exception.h"
#include "interpreter/LarkwheelParser.h"

#include <new>

namespace Vantrell {

std::u16string RunScript(const std::u16string& script) {
    // What a lack of memory interrupted, for the report.
    const char16_t* doing = u"parse the script";
    try {
        // The parser is gone before any handler runs, so the report never waits on its cleanup.
        Larkwheel::LarkwheelParser parser;
        parser.Parse(script);
        doing = u"run the script";
        parser.Run();
        // A script that cleared its error before it ended reports nothing.
        return parser.error.error ? parser.error.GetMessage() : u"";
    } catch (const std::bad_alloc&) {
        return u"There was not enough memory to " + std::u16string(doing) + u".";
    } catch (const Larkwheel::Helper::Exception& exception) {
        return exception.message;
    } catch (...) {
        return u"Unexpected error!";
    }
}

} // namespace Vantrell
