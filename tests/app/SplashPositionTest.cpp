#include "app/dialogs/SplashPosition.h"

#include <gtest/gtest.h>

namespace {

TEST(SplashPosition, EachHalfIsRoundedOnItsOwnFromTheScreensOrigin) {
    struct Case {
        wxRect screen;
        wxSize picture;
        wxPoint expected;
    };
    const Case cases[] = {
        {{0, 0, 1920, 1080}, {495, 297}, {713, 392}}, // a plain centring would give 712, 391
        {{0, 0, 1024, 768}, {495, 297}, {265, 236}},
        {{0, 0, 1280, 1024}, {0, 0}, {640, 512}},         // a picture that did not load
        {{1920, 0, 1280, 1024}, {495, 297}, {2313, 364}}, // a second screen, right of the first
        {{-1024, 200, 1024, 768}, {495, 297}, {-759, 436}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplashPosition(c.screen, c.picture), c.expected) << c.screen.x << "," << c.screen.y;
    }
}

} // namespace
