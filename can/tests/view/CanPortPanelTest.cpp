#include <can/view/CanPortPanel.h>

#include <gtest/gtest.h>

TEST(CanPortPanelTest, Placeholder) {}
