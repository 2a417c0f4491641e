// The splash window as the program shows it at start, on a desktop with a window manager.
#include "app/dialogs/SplashScreen.h"

#include "app/dialogs/SplashPosition.h"
#include "app/fixtures/DesktopFixture.h"
#include "app/resources/Images.h"
#include "app/resources/ResourceIds.h"

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/splash.h>

#include <gtk/gtk.h>

namespace {

class SplashScreenOnDesktop : public DesktopFixture {
protected:
    void SetUp() override {
        DesktopFixture::SetUp();
        if (!IsSkipped()) {
            ASSERT_TRUE(StartApp());
        }
    }
};

// Where a top-level window is on the screen, as the X server has it after the window manager
// placed it.
wxPoint OriginOnScreen(wxWindow* window) {
    int x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(window->GetHandle()), &x, &y);
    return wxPoint(x, y);
}

wxColour ScreenColourAt(const wxPoint& point) {
    wxBitmap grab(1, 1);
    wxMemoryDC memory(grab);
    wxScreenDC screen;
    memory.Blit(0, 0, 1, 1, &screen, point.x, point.y);
    memory.SelectObject(wxNullBitmap);
    wxImage image = grab.ConvertToImage();
    return wxColour(image.GetRed(0, 0), image.GetGreen(0, 0), image.GetBlue(0, 0));
}

wxColour PictureColourAt(const wxBitmap& picture, const wxPoint& point) {
    wxImage image = picture.ConvertToImage();
    return wxColour(image.GetRed(point.x, point.y), image.GetGreen(point.x, point.y),
                    image.GetBlue(point.x, point.y));
}

TEST_F(SplashScreenOnDesktop, TheWholeWindowIsCentredOnTheScreenOfTheMainWindow) {
    const wxBitmap picture = LoadResourceBitmap(u"PNG", Ids::kSplashPicture);
    ASSERT_TRUE(picture.IsOk());
    const wxRect screen = wxDisplay(0u).GetGeometry();
    const wxPoint centred = SplashPosition(screen, picture.GetSize());
    EXPECT_EQ(SplashScreenArea(std::nullopt), screen);
    EXPECT_EQ(SplashScreenArea(wxRect(100, 50, 800, 600)), screen); // a placement on that screen
    EXPECT_EQ(SplashScreenArea(wxRect(-5000, -5000, 800, 600)), screen) << "off every screen: the first";

    for (const std::optional<wxRect>& placement :
         {std::optional<wxRect>(), std::optional<wxRect>({30, 40, 900, 700})}) {
        wxWeakRef<wxSplashScreen> splash = ShowSplashScreen(picture, placement);
        ASSERT_TRUE(splash);
        // Drawn before start-up goes on: the picture's middle is on the screen at once.
        const wxPoint middle(picture.GetWidth() / 2, picture.GetHeight() / 2);
        EXPECT_EQ(ScreenColourAt(splash->GetSplashWindow()->ClientToScreen(middle)),
                  PictureColourAt(picture, middle));
        EXPECT_TRUE(WaitUntil([&] { return splash->IsShownOnScreen() && OriginOnScreen(splash) == centred; }))
            << "at " << OriginOnScreen(splash).x << "," << OriginOnScreen(splash).y << ", not " << centred.x
            << "," << centred.y;
        EXPECT_EQ(splash->GetSize(), picture.GetSize());
        // The picture fills the window from its corner, so the picture is where the window is.
        EXPECT_EQ(splash->GetSplashWindow()->GetPosition(), wxPoint(0, 0));
        EXPECT_EQ(splash->GetSplashWindow()->GetSize(), picture.GetSize());
        splash->Destroy();
        ProcessEvents();
    }
}

} // namespace
