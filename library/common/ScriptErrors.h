#pragma once

#include <Poco/Exception.h>

#include <string>

// How failures of the library's POCO-level code reach a script's error object.
namespace Larkwheel::Library {

// The text a script sees for a POCO exception. Protocol refusals and the library's own checks
// carry their whole meaning in the message ("Login denied: 530 ..."); network failures often
// carry only an address or nothing at all, so their class name leads ("Connection refused:
// 127.0.0.1:25"), and a time-out says so in words.
std::string FailureText(const Poco::Exception& failure);

// Called inside a catch block: throws the exception being handled on as a
// Larkwheel::Helper::Exception (POCO exceptions with FailureText, standard exceptions with what());
// Helper exceptions, exceptions of other types, std::bad_alloc, std::length_error (an input past
// its limit), Network::ServerTooSlow and Network::ReplyRefused go on unchanged, so that the call's
// report names the function. A POCO refusal of a reply (a line or header past the library's
// limits) goes on as the ReplyRefused that says it in this program's words.
[[noreturn]] void RethrowAsScriptError();

} // namespace Larkwheel::Library
