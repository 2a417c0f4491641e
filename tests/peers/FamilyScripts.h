#pragma once

#include "peers/LoopbackPeers.h"

#include <string>
#include <vector>

// One script for each function family whose bodies the programs load from a module (Email, Ftp,
// Web, Zip, Xml), each doing its family's real work against real peers on loopback, so that a test can
// run them in any program and then check what they did.
namespace Larkwheel::Testing {

struct FamilyScript {
    std::string family;
    std::string script; // UTF-8, CR LF line ends
};

class FamilyScripts {
public:
    FamilyScripts();

    const std::vector<FamilyScript>& Scripts() const { return scripts_; }
    // Empty when the family's script did its work; else what is missing.
    std::string CheckEffect(const std::string& family) const;

private:
    TemporaryFolder work_;
    SmtpPeer smtp_;
    FtpPeer ftp_;
    HttpPeer web_;
    std::vector<FamilyScript> scripts_;
};

} // namespace Larkwheel::Testing
