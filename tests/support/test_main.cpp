#include <gtest/gtest.h>

#include "testing/isolated_home.h"

int main (int argc, char** argv)
{
    const vamba::test::IsolatedHome home;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
