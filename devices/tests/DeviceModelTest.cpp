// The selected display: followers hear of each change once, and of nothing else.
#include <gtest/gtest.h>

#include <vector>

#include "devices/DeviceModel.h"
#include "devices/FakeDriverFactory.h"

namespace {

TEST(DeviceModelTest, EachChangeOfTheSelectionIsToldOnce)
{
    Display::DeviceModel model;
    EXPECT_EQ(model.selectedDevice(), nullptr);
    std::vector<std::shared_ptr<Display::DriverFactory>> told;
    model.selectedDeviceChanged.connect([&](std::shared_ptr<Display::DriverFactory> device) { told.push_back(device); });
    auto first = std::make_shared<Display::FakeDriverFactory>(nullptr);
    auto second = std::make_shared<Display::FakeDriverFactory>(nullptr);
    model.setSelectedDevice(first);
    model.setSelectedDevice(first);
    model.setSelectedDevice(second);
    model.setSelectedDevice(nullptr);
    model.setSelectedDevice(nullptr);
    const std::vector<std::shared_ptr<Display::DriverFactory>> expected{first, second, nullptr};
    EXPECT_EQ(told, expected);
    EXPECT_EQ(model.selectedDevice(), nullptr);
}

TEST(DeviceModelTest, TheDisplayNameIsTheFactorysName)
{
    const Display::FakeDriverFactory fake(nullptr);
    EXPECT_EQ(fake.displayName(), fake.name());
}

} // namespace
