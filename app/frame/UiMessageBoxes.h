#pragma once

// Shows every box of the process as a dialog of the UI thread. A box asked for on another thread
// (a script's Message functions on a script worker) is handed to the UI thread and shown there
// without blocking the program's windows, and the asking thread waits for the answer. Installed at
// start-up; removed at exit, when boxes still waiting get the answer that does nothing (No, Cancel, or OK
// for a box with one button).
void InstallUiMessageBoxes();
void UninstallUiMessageBoxes();
