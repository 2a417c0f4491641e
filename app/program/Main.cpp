// Larkwheel, the main program.
#include "app/application/SchedulerUIApp.h"

wxIMPLEMENT_APP(CSchedulerUIApp);
