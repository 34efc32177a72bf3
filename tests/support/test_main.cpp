#include <gtest/gtest.h>

#include "testing/isolated_home.h"
#include "testing/window_atoms.h"

int main (int argc, char** argv)
{
    const vamba::test::IsolatedHome home;
    // Every test process on the shared virtual display gets what a desktop session would give it
    // (the window manager's atoms, an X error handler like the application's), whichever rig it uses.
    vamba::test::create_window_manager_atoms();
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
