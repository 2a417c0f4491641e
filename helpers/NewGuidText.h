#pragma once

#include <string>

// A new random GUID in the form of the data layer's object ids: 36 characters, upper-case
// hexadecimal digits in groups of 8, 4, 4, 4 and 12 joined by "-", no braces; "" when the
// system cannot give random bytes.
std::string NewGuidText();
