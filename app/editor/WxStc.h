#pragma once

// wxWidgets' editor control declares a class ::Platform its friend, which cannot coexist with the
// platform layer's namespace Platform in one translation unit. The friend matters only inside the
// wxWidgets library, so the name is changed here; every file includes the control through this one.
#define Platform wxStcPlatformFriend
#include <wx/stc/stc.h>
#undef Platform
