/*
 * Makes, once per process, a test certificate authority and three certificate pairs by running the
 * openssl command line, in a temporary folder that stays until the process ends. Get builds
 * everything on its first call: first the CA, then two pairs that MakeSignedPair signs with the
 * CA's key and files, then one self-signed pair. TrustTestCaInThisProcess points SSL_CERT_FILE at
 * the CA file so that this process verifies against it.
 */
#include "peers/LoopbackPeers.h"

#include <Poco/Environment.h>
#include <Poco/FileStream.h>
#include <Poco/PipeStream.h>
#include <Poco/StreamCopier.h>

#include <stdexcept>

namespace Larkwheel::Testing {

namespace {

// Each request makes a fresh P-256 EC key, written without a passphrase (-nodes).
const std::vector<std::string> kNewKey = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                          "-nodes"};

void RunOpenssl(const std::vector<std::string>& arguments) {
    Poco::Pipe output;
    // Standard output and error share one pipe, so a failure's message carries openssl's own error
    // text; reading it to the end before waiting keeps openssl from blocking on a full pipe.
    Poco::ProcessHandle process = Poco::Process::launch("openssl", arguments, nullptr, &output, &output);
    Poco::PipeInputStream in(output);
    std::string text;
    Poco::StreamCopier::copyToString(in, text);
    if (process.wait() != 0)
        throw std::runtime_error("openssl " + arguments.front() + " failed:\n" + text);
}

// Flattens the lists in order, e.g. {{"req", "-x509"}, kNewKey} gives seven arguments.
std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

void WriteText(const std::string& path, const std::string& text) {
    Poco::FileOutputStream out(path);
    out << text;
}

// A key pair for `commonName` and `altNames` (an openssl subjectAltName list), signed by the test CA.
KeyPair MakeSignedPair(const TemporaryFolder& folder, const std::string& name, const std::string& commonName,
                       const std::string& altNames, int serial) {
    KeyPair pair{folder / (name + ".pem"), folder / (name + ".key")};
    const std::string request = folder / (name + ".csr");
    const std::string extensions = folder / (name + ".ext");
    // The extension file gives the signed certificate its subject alternative names and marks it
    // as a server certificate that is not a CA.
    WriteText(extensions,
              "subjectAltName=" + altNames + "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
    RunOpenssl(Concat({{"req", "-new"},
                       kNewKey,
                       {"-keyout", pair.keyFile, "-out", request, "-subj", "/CN=" + commonName}}));
    // Needs ca.pem and ca.key already in the folder, so Get makes the CA before any signed pair;
    // each pair gets its own serial.
    RunOpenssl({"x509", "-req", "-in", request, "-CA", folder / "ca.pem", "-CAkey", folder / "ca.key",
                "-set_serial", std::to_string(serial), "-days", "2", "-extfile", extensions, "-out",
                pair.certificateFile});
    return pair;
}

} // namespace

const TestCertificates& TestCertificates::Get() {
    // Declared before the certificates, so it is built before them and its destructor removes the
    // files only at process exit.
    static const TemporaryFolder folder;
    // If openssl fails here, the exception leaves the static uninitialized and the next call to
    // Get tries again.
    static const TestCertificates certificates = [] {
        TestCertificates made;
        made.caFile = folder / "ca.pem";
        RunOpenssl(Concat({{"req", "-x509"},
                           kNewKey,
                           {"-keyout", folder / "ca.key", "-out", made.caFile, "-days", "2", "-subj",
                            "/CN=Larkwheel Test CA", "-addext", "basicConstraints=critical,CA:TRUE",
                            "-addext", "keyUsage=critical,keyCertSign,cRLSign"}}));
        made.server = MakeSignedPair(folder, "server", "127.0.0.1", "IP:127.0.0.1,DNS:localhost", 1);
        made.wrongName = MakeSignedPair(folder, "wrong", "wrong-name.invalid", "DNS:wrong-name.invalid", 2);
        made.selfSigned = {folder / "self.pem", folder / "self.key"};
        RunOpenssl(Concat(
            {{"req", "-x509"},
             kNewKey,
             {"-keyout", made.selfSigned.keyFile, "-out", made.selfSigned.certificateFile, "-days", "2",
              "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"}}));
        return made;
    }();
    return certificates;
}

void TrustTestCaInThisProcess() {
    Poco::Environment::set("SSL_CERT_FILE", TestCertificates::Get().caFile);
}

} // namespace Larkwheel::Testing
