#include "library/ftp/FtpSession.h"

#include "library/common/BoundedReplySocket.h"

#include <Poco/Exception.h>
#include <Poco/Net/NetException.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/StringTokenizer.h>

#include <charconv>

namespace Larkwheel::Library::Ftp {

namespace {

Poco::Net::StreamSocket ConnectForLogin(const std::string& host, uint16_t port, const std::string& user,
                                        const std::string& password,
                                        const Network::NetworkTimeouts& timeouts) {
    Network::RefuseLineBreaks(user, "The user name");
    Network::RefuseLineBreaks(password, "The password");
    return Network::ConnectForReplies(host, port, timeouts);
}

// The port of a PASV reply "227 ... (h1,h2,h3,h4,p1,p2)": p1 * 256 + p2.
uint16_t ParsePassivePort(const std::string& response) {
    const auto open = response.find('(');
    const auto close = open == std::string::npos ? open : response.find(')', open);
    if (close == std::string::npos)
        throw Poco::Net::FTPException("Invalid PASV reply", response);
    const Poco::StringTokenizer numbers(response.substr(open + 1, close - open - 1), ",",
                                        Poco::StringTokenizer::TOK_TRIM);
    unsigned high = 256, low = 256;
    if (numbers.count() == 6) {
        std::from_chars(numbers[4].data(), numbers[4].data() + numbers[4].size(), high);
        std::from_chars(numbers[5].data(), numbers[5].data() + numbers[5].size(), low);
    }
    if (high > 255 || low > 255)
        throw Poco::Net::FTPException("Invalid PASV reply", response);
    return static_cast<uint16_t>(high * 256 + low);
}

} // namespace

FtpSession::FtpSession(const std::string& host, uint16_t port, const std::string& user,
                       const std::string& password, const Network::NetworkTimeouts& timeouts)
    : FTPClientSession(ConnectForLogin(host, port, user, password, timeouts), false), timeouts_(timeouts) {
    setTimeout(timeouts.reply);
    // The base reads the server's greeting with its own fixed time-out unless told not to, and then
    // takes it as read: it is read here, within the reply time-out.
    std::string greeting;
    const int status = _pControlSocket->receiveStatusMessage(greeting);
    if (!isPositiveCompletion(status))
        throw Poco::Net::FTPException("Cannot login to server", greeting, status);
    login(user, password);
}

int FtpSession::SendChecked(const std::string& command, const std::string& argument, std::string& response) {
    Network::RefuseLineBreaks(argument, "An FTP path");
    return sendCommand(command, argument, response);
}

std::optional<bool> FtpSession::IsDirectoryByChangingInto(const std::string& path) {
    std::string response;
    if (!isPositiveCompletion(sendCommand("PWD", response)))
        return std::nullopt;
    const std::string home = extractPath(response);
    if (!isPositiveCompletion(SendChecked("CWD", path, response)))
        return false;
    if (!isPositiveCompletion(SendChecked("CWD", home, response)))
        throw Poco::Net::FTPException("Cannot return to the folder " + home, response);
    return true;
}

void FtpSession::AwaitTransferReply() {
    if (_pControlSocket != nullptr)
        Network::AwaitReply(*_pControlSocket);
}

void FtpSession::RecoverFrom(const std::exception_ptr& failure) noexcept {
    try {
        std::rethrow_exception(failure);
    } catch (const Poco::Net::FTPException&) {
        FinishPendingTransfer(); // the server refused something: the dialogue is still in step
    } catch (const Poco::IOException&) {
        close(); // the connection broke or a reply did not come in time
    } catch (const Poco::TimeoutException&) {
        close();
    } catch (const Network::ReplyTooLong&) {
        close(); // the connection gave up on the reply
    } catch (const Network::ServerTooSlow&) {
        close(); // a reply or transfer too slow: the server cannot be kept in step
    } catch (...) {
        FinishPendingTransfer(); // a local file failed, or a path was refused before it was sent
    }
}

void FtpSession::FinishPendingTransfer() noexcept {
    try {
        AwaitTransferReply();
        endTransfer();
    } catch (const Poco::Net::FTPException&) {
        // The server reports the broken transfer (426 and the like): the expected answer.
    } catch (...) {
        close();
    }
}

Poco::Net::StreamSocket FtpSession::establishDataConnection(const std::string& command,
                                                            const std::string& argument) {
    Network::RefuseLineBreaks(argument, "An FTP path");
    const uint16_t port = RequestPassivePort();
    // Only the port of the server's answer is used: a data connection to another host would let a
    // hostile server aim the client at any machine it can reach.
    const std::string host = _pControlSocket->peerAddress().host().toString();
    Poco::Net::StreamSocket data = Network::ConnectTcp(host, port, timeouts_);
    std::string response;
    const int status = sendCommand(command, argument, response);
    if (!isPositivePreliminary(status))
        throw Poco::Net::FTPException(command + " command failed", response, status);
    return data;
}

uint16_t FtpSession::RequestPassivePort() {
    if (tryEpsv_) {
        Poco::Net::SocketAddress address;
        if (sendEPSV(address))
            return address.port();
        tryEpsv_ = false;
    }
    std::string response;
    if (!isPositiveCompletion(sendCommand("PASV", response)))
        throw Poco::Net::FTPException("PASV command failed", response);
    return ParsePassivePort(response);
}

} // namespace Larkwheel::Library::Ftp
