#pragma once

#include <wx/html/helpctrl.h>

// The help book's controller, with one help window for the program's whole run, laid out before it
// first shows. wxWidgets shows a new help frame with its parts still at their made-up sizes (the
// navigation notebook's pages 20 pixels square, the contents tree in them 10), and a frame made
// after an earlier one closed is laid out again as the window manager's frame extents arrive, its
// toolbar for a moment 2 by 1 pixels: GTK then gives scrollbars and the toolbar less room than they
// need, and says so on standard error. So the frame is laid out before it shows, and closing it
// hides it, to show again as it was.
class LaidOutHelpController : public wxHtmlHelpController {
public:
    using wxHtmlHelpController::wxHtmlHelpController;

protected:
    wxWindow* CreateHelpWindow() override;
    wxHtmlHelpFrame* CreateHelpFrame(wxHtmlHelpData* data) override;
};
