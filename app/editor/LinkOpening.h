#pragma once

#include <functional>
#include <string>
#include <string_view>

// Addresses in a script open on Ctrl+click. Web, FTP and mail addresses open at once; any other
// scheme the definition marks as a link (file, telnet, news ...) can start a program or reach the
// local machine, so the user is asked first.
bool OpensWithoutAsking(std::u16string_view address);

// Opens the address with the desktop's handler, after asking when its scheme calls for it.
void OpenLink(const std::u16string& address);

// Replaces the desktop's handler that OpenLink hands an address to (the GUI tests take it); an
// empty function restores it. Returns the previous one.
using LinkLauncher = std::function<void(const std::u16string& address)>;
LinkLauncher SetLinkLauncher(LinkLauncher launcher);
