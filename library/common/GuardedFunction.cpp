/*
 * Sorts the exception being handled: helper and POCO exceptions pass unchanged, and any other
 * becomes a Helper::Exception whose text opens with MessagePrefix(function).
 */
#include "library/common/GuardedFunction.h"

#include "helpers/Exception.h"
#include "helpers/TextConversion.h"
#include "library/common/Arguments.h"

#include <Poco/Exception.h>

#include <exception>
#include <new>

namespace Larkwheel::Library {

void RethrowAsFunctionFailure(const FunctionTemplate& function) {
    try {
        throw;
    } catch (const Helper::Exception&) {
        throw;
    } catch (const Poco::Exception&) {
        throw;
    } catch (const std::bad_alloc&) {
        // This is caught before std::exception, which it derives from, so a lack of memory gets
        // its own words instead of what().
        throw Helper::Exception(MessagePrefix(function) + u"not enough memory to complete the call.");
    } catch (const std::exception& failure) {
        throw Helper::Exception(MessagePrefix(function) + Helper::Utf8ToWide(failure.what()));
    } catch (...) {
        throw Helper::Exception(MessagePrefix(function) + u"the call failed unexpectedly.");
    }
}

} // namespace Larkwheel::Library
