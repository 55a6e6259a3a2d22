#include <can/records/CanPortSettings.h>
#include <gtest/gtest.h>
TEST(x,y){}
