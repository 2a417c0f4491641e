#include "app/dialogs/SplashPosition.h"

#include <gtest/gtest.h>

namespace {

TEST(SplashPosition, EachHalfIsRoundedOnItsOwn) {
    struct Case {
        wxSize desktop;
        wxSize picture;
        wxPoint expected;
    };
    const Case cases[] = {
        {{1920, 1080}, {495, 297}, {713, 392}}, // a plain centring would give 712, 391
        {{1024, 768}, {495, 297}, {265, 236}},
        {{1280, 1024}, {0, 0}, {640, 512}}, // a picture that did not load
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplashPosition(c.desktop, c.picture), c.expected) << c.desktop.x << "x" << c.desktop.y;
    }
}

} // namespace
