#include <can/records/CanDbcData.h>

#include <gtest/gtest.h>

TEST(CanDbcDataTest, Placeholder) {}
