#include "app/dialogs/SplashPosition.h"

wxPoint SplashPosition(const wxSize& desktop, const wxSize& picture) {
    return wxPoint(desktop.x / 2 - picture.x / 2, desktop.y / 2 - picture.y / 2);
}
