#pragma once

#include <wx/bitmap.h>
#include <wx/imaglist.h>

#include <initializer_list>

// The front end's small images, drawn here: 16 by 16 pixels with a transparent background.
enum class Icon {
    JobGroup,
    Job,
    Scheduled,
    Succeeded,
    SucceededSomeFailed,
    Failed,
    Queued,
    Starting,
    Executing,
    Cancelled, // also "Abort initiated" and "Aborted"
    Missed,
    LogInfo,
    LogWarning,
    LogError,
};

wxBitmap DrawIcon(Icon icon);
// An image list with the icons at the indices of their order; the caller owns it.
wxImageList* NewImageList(std::initializer_list<Icon> icons);
// One icon per occurrence status, at the index of its code (0 to 10).
wxImageList* NewStatusImageList();
