/*
 * Checks how ResolveLocalTime maps a Berlin wall time to instants: one instant in summer, a
 * skipped time in the spring gap, two instants in the autumn overlap, and the minutes at the edges
 * of both changes.
 */
#include "service/schedule/LocalTimeResolution.h"

#include "LocalTimeText.h"
#include "ScopedTimeZone.h"

#include <gtest/gtest.h>

using namespace SchedulerService;

namespace {

// A local wall time written like UTC, the scale ResolveLocalTime reads.
std::int64_t Wall(const std::string& text) {
    // Appending " +00" makes InstantOf read the wall clock as if it were UTC, which gives the
    // seconds count the resolver takes as input.
    return InstantOf(text + " +00");
}

TEST(LocalTimeResolution, OrdinarySkippedAndRepeatedTimes) {
    ScopedTimeZone zone("Europe/Berlin");
    SystemTimeZone berlin;

    LocalTimeResolution summer = ResolveLocalTime(Wall("2024-07-01 12:00"), berlin);
    EXPECT_EQ(summer.kind, LocalTimeResolution::Kind::Unique);
    EXPECT_EQ(summer.first, InstantOf("2024-07-01 12:00 +02"));

    LocalTimeResolution skipped = ResolveLocalTime(Wall("2024-03-31 02:30"), berlin);
    EXPECT_EQ(skipped.kind, LocalTimeResolution::Kind::Skipped);
    // 02:30 does not exist on 31 March, so first is where the clock lands after its jump, 03:00 at
    // +02, and shift is that one-hour jump.
    EXPECT_EQ(skipped.first, InstantOf("2024-03-31 03:00 +02"));
    EXPECT_EQ(skipped.shift, 3600);

    LocalTimeResolution repeated = ResolveLocalTime(Wall("2024-10-27 02:30"), berlin);
    EXPECT_EQ(repeated.kind, LocalTimeResolution::Kind::Repeated);
    EXPECT_EQ(repeated.first, InstantOf("2024-10-27 02:30 +02"));
    // The earlier instant (+02, summer time) goes in first and the later one (+01) in second, 3600
    // seconds apart.
    EXPECT_EQ(repeated.second, InstantOf("2024-10-27 02:30 +01"));
    EXPECT_EQ(repeated.shift, 3600);

    // The edges of the changes: 03:00 exists once in spring, 02:00 twice and 03:00 once in autumn.
    EXPECT_EQ(ResolveLocalTime(Wall("2024-03-31 03:00"), berlin).kind, LocalTimeResolution::Kind::Unique);
    // 01:59 is the last minute before the spring jump, so it still resolves to a single instant.
    EXPECT_EQ(ResolveLocalTime(Wall("2024-03-31 01:59"), berlin).kind, LocalTimeResolution::Kind::Unique);
    EXPECT_EQ(ResolveLocalTime(Wall("2024-10-27 02:00"), berlin).kind, LocalTimeResolution::Kind::Repeated);
    EXPECT_EQ(ResolveLocalTime(Wall("2024-10-27 03:00"), berlin).kind, LocalTimeResolution::Kind::Unique);
}

} // namespace
