#pragma once

#include <string>

namespace SchedulerService {

// Takes a document while it is being written, so that its front can go on its way before its end
// is known.
class DocumentOutlet {
public:
    virtual ~DocumentOutlet() = default;
    // `document` has grown at its end since the last call; what it held before is unchanged.
    virtual void Grown(const std::string& document) = 0;
    // What was handed on so far no longer stands: the document was replaced (a failure) or changed
    // ahead of its end. The finished document is to be taken whole.
    virtual void Rewritten() = 0;
};

} // namespace SchedulerService
