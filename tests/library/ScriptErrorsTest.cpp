/*
 * These tests check RethrowAsScriptError, called inside a catch (...) block. Poco exceptions,
 * std::runtime_error and Helper::Exception come out as a Helper::Exception whose message a script
 * can read. An int, std::bad_alloc and std::length_error are rethrown as the same type.
 * ScriptMessageOf runs a throwing function through that path and returns the resulting message.
 */
#include "library/common/ScriptErrors.h"

#include "helpers/Exception.h"

#include <Poco/Net/NetException.h>
#include <Poco/Net/SSLException.h>

#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

namespace {

using Larkwheel::Library::RethrowAsScriptError;

// The outer handler catches only Helper::Exception, so any other type escapes and fails the test.
// The marker is returned both when failing does not throw and when RethrowAsScriptError returns
// without throwing.
std::u16string ScriptMessageOf(const std::function<void()>& failing) {
    try {
        try {
            failing();
        } catch (...) {
            RethrowAsScriptError();
        }
    } catch (const Larkwheel::Helper::Exception& error) {
        return error.message;
    }
    return u"<nothing thrown>";
}

TEST(ScriptErrorsTest, ScriptsSeeMeaningfulTexts) {
    // Examples: an SMTPException's message and extra text are joined with ": ", a
    // ConnectionRefusedException gets the prefix "Connection refused: ", a message-less
    // TimeoutException becomes a fixed sentence, and a runtime_error's narrow text is converted to
    // the UTF-16 string shown.
    const std::pair<std::function<void()>, std::u16string> cases[] = {
        {[] { throw Poco::Net::SMTPException("Login denied", "535 no"); }, u"Login denied: 535 no"},
        {[] { throw Poco::Net::FTPException("Cannot create directory a"); }, u"Cannot create directory a"},
        {[] { throw Poco::Net::CertificateValidationException("The certificate of h was refused: x"); },
         u"The certificate of h was refused: x"},
        {[] { throw Poco::Net::ConnectionRefusedException("127.0.0.1:1"); },
         u"Connection refused: 127.0.0.1:1"},
        {[] { throw Poco::TimeoutException(); }, u"No answer from the server within the time-out"},
        {[] { throw Poco::InvalidArgumentException("The subject must not contain a line break"); },
         u"The subject must not contain a line break"},
        {[] { throw Poco::FileNotFoundException(); }, u"File not found"},
        {[] { throw std::runtime_error("caf\xC3\xA9"); }, u"café"},
        {[] {
             // A Helper::Exception already carries script text, so its message comes through
             // unchanged.
             throw Larkwheel::Helper::Exception(u"Email.SendEmail: missing input argument 'EmailMessage'.");
         },
         u"Email.SendEmail: missing input argument 'EmailMessage'."},
    };
    for (const auto& [failing, expected] : cases)
        EXPECT_EQ(expected, ScriptMessageOf(failing));
}

TEST(ScriptErrorsTest, OtherExceptionsGoOnUnchanged) {
    EXPECT_THROW(
        {
            try {
                // An int derives from no exception class and passes through as an int.
                throw 42;
            } catch (...) {
                RethrowAsScriptError();
            }
        },
        int);
    // A lack of memory and an input past its limit are told with the function's name by the call's
    // own report: the bare "std::bad_alloc" must not reach the script.
    EXPECT_THROW(
        {
            try {
                throw std::bad_alloc();
            } catch (...) {
                RethrowAsScriptError();
            }
        },
        std::bad_alloc);
    EXPECT_THROW(
        {
            try {
                // A length_error passes through as its own type even though it carries a readable
                // message.
                throw std::length_error("the server's answer is longer than 64 MiB");
            } catch (...) {
                RethrowAsScriptError();
            }
        },
        std::length_error);
}

} // namespace
