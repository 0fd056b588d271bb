// Test entry point: every test runs on the headless backend unless FENNIC_BACKEND names another.
#include <gtest/gtest.h>

#include "platform/backend/backend.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    fennic::backend::ChooseNamedOr(fennic::backend::Kind::Headless);
    return RUN_ALL_TESTS();
}
