#include "library/common/FamilyModules.h"
#include "library/web/WebFunctions.h"

// The module larkwheel-web.so: the bodies of the Web functions, which the program registers itself.
using namespace Larkwheel::Library::Web;

LARKWHEEL_FAMILY_MODULE(GetPage)
