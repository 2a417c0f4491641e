#include "library/common/ScriptErrors.h"

#include "helpers/Exception.h"
#include "helpers/TextConversion.h"
#include "library/common/NetworkConnection.h"

#include <Poco/Net/NetException.h>
#include <Poco/Net/SSLException.h>

#include <exception>
#include <new>
#include <stdexcept>

namespace Larkwheel::Library {

std::string FailureText(const Poco::Exception& failure) {
    if (dynamic_cast<const Poco::TimeoutException*>(&failure))
        return "No answer from the server within the time-out";
    const bool messageSpeaksForItself =
        dynamic_cast<const Poco::Net::SMTPException*>(&failure) ||
        dynamic_cast<const Poco::Net::FTPException*>(&failure) ||
        dynamic_cast<const Poco::Net::CertificateValidationException*>(&failure);
    const bool classNameMatters = dynamic_cast<const Poco::Net::NetException*>(&failure) != nullptr;
    if (failure.message().empty() || (classNameMatters && !messageSpeaksForItself))
        return failure.displayText();
    return failure.message();
}

void RethrowAsScriptError() {
    try {
        throw;
    } catch (const Helper::Exception&) {
        throw;
    } catch (const Poco::Exception& failure) {
        if (const std::unique_ptr<Network::ReplyRefused> refused = Network::RefusedReplyOf(failure))
            throw *refused; // reported with the function's name
        throw Helper::Exception(Helper::Utf8ToWide(FailureText(failure)));
    } catch (const std::bad_alloc&) {
        throw; // reported with the function's name, as every call's lack of memory is
    } catch (const std::length_error&) {
        throw; // an input past its limit (BoundedRead.h): reported with the function's name
    } catch (const Network::ServerTooSlow&) {
        throw; // reported with the function's name, as the server's is in the text
    } catch (const Network::ReplyRefused&) {
        throw; // reported with the function's name
    } catch (const std::exception& failure) {
        throw Helper::Exception(Helper::Utf8ToWide(failure.what()));
    }
}

} // namespace Larkwheel::Library
