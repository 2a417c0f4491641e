#pragma once

#include "helpers/XmlXerces.h"

#include <string>

// A document whose one entity reference expands to 10^9 copies of "lol": only the parser's
// entity expansion limit keeps it from taking the machine's memory and time.
inline std::string EntityLaughs() {
    std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">";
    for (int level = 1; level <= 9; ++level) {
        const std::string inner = level == 1 ? "&lol;" : "&lol" + std::to_string(level - 1) + ";";
        laughs += "<!ENTITY lol" + std::to_string(level) + " \"";
        for (int i = 0; i < 10; ++i) {
            laughs += inner;
        }
        laughs += "\">";
    }
    return laughs + "]><lolz>&lol9;</lolz>";
}

// Lowers the entity expansion limit while it lives. Each expansion makes the parser a reader with
// a large buffer, which the sanitizer build maps and unmaps every time: reaching the program's own
// limit there takes a minute, a small one shows the same refusal at once.
class SmallEntityExpansionLimit {
public:
    SmallEntityExpansionLimit() { Larkwheel::Helper::XmlCore::SetEntityExpansionLimit(500); }
    ~SmallEntityExpansionLimit() { Larkwheel::Helper::XmlCore::SetEntityExpansionLimit(saved_); }
    SmallEntityExpansionLimit(const SmallEntityExpansionLimit&) = delete;
    SmallEntityExpansionLimit& operator=(const SmallEntityExpansionLimit&) = delete;

private:
    XMLSize_t saved_ = Larkwheel::Helper::XmlCore::EntityExpansionLimit();
};
