/*
 * Fills a caller's buffer with kernel random bytes, retrying until every byte is filled.
 */
#include "platform/system/SystemRandom.h"

#include "platform/system/LastError.h"

#include <cerrno>
#include <sys/random.h>

namespace Platform {

bool FillWithSystemRandom(void* buffer, size_t size) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    size_t filled = 0;
    while (filled < size) {
        // getrandom may return fewer bytes than asked, so the loop goes on from `filled`; a size
        // of 0 makes no call and succeeds.
        ssize_t got = getrandom(bytes + filled, size - filled, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            SetLastErrorFromErrno();
            return false;
        }
        filled += static_cast<size_t>(got);
    }
    return true;
}

} // namespace Platform
