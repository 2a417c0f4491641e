#pragma once

#include <cstddef>
#include <string>

// The Scheduled Jobs view's reload of a window of `occurrences` rows, read in pages as the view
// reads them, with no row, one row and every row selected, on an X server of the bench's own:
// the reload's time, the window thread's CPU time and its longest time without an event-loop pass.
// The service on `instance` holds the occurrences, all of them today.
void PrintViewReloadRows(const std::string& instance, int occurrences, size_t pageSize);
