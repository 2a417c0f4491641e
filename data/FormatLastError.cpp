/*
 * Returns the helper's last-error text unchanged and adds nothing of its own.
 */
#include "data/FormatLastError.h"

#include "helpers/ErrorText.h"

namespace DataManager {

std::u16string FormatLastError() {
    return Larkwheel::Helper::GetLastErrorText();
}

} // namespace DataManager
