#include "platform/ServiceManager.h"

#include <gtest/gtest.h>

// The desktop's automatic start and the systemd unit never both start the station.
TEST(ServiceManager, CopyNotStartedByTheUnitLeavesTheStationToAnEnabledOrRunningUnit)
{
    struct Case {
        bool startedByUnit;
        const char *unitFileState, *activeState;
        bool leave;
    };
    const Case cases[] = {
        {false, "", "", false},                   // no unit installed, or no service manager to ask
        {false, "disabled", "inactive", false},
        {false, "linked", "inactive", false},     // installed but not enabled
        {false, "enabled", "inactive", true},
        {false, "enabled-runtime", "inactive", true},
        {false, "disabled", "active", true},      // started by hand with systemctl
        {false, "disabled", "activating", true},  // waiting to restart after a crash
        {false, "enabled", "failed", true},
        {true, "enabled", "activating", false},   // the unit's own copy
    };
    for (const Case &c : cases)
        EXPECT_EQ(LeaveStationToUnit(c.startedByUnit, c.unitFileState, c.activeState), c.leave)
            << c.unitFileState << " / " << c.activeState;
}
