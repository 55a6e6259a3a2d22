/*
 * Checks that each list model creates a grid renderer typed for that model and pointing at it, and
 * that the renderer notices when the model is gone.
 */
#include <gtest/gtest.h>

#include <memory>

#include "qmr/channels/LogChannelInfoModel.h"
#include "qmr/logger/LoggerSetupXcpGroup.h"
#include "zarn/gui/wx/grid/ModelTraitsRenderer.h"

namespace {

// The grid renderer of a list, over the list's own type.
template <typename List>
void expectRendererOver(List& list)
{
    zarn::gui::wx::GridCellRendererPtr renderer = list.template createRenderer<List>();
    // The factory returns a base pointer; the cast proves which list type the renderer was made
    // for.
    auto* typed = dynamic_cast<zarn::ModelTraitsRenderer<List>*>(renderer.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->model.get(), &list);
}

TEST(LoggerListRenderersTest, EachListMakesARendererOverItself)
{
    qmr::LogChannelInfoModel channels;
    expectRendererOver(channels);
    qmr::LogSensorInfoModel scalars;
    expectRendererOver(scalars);
    qmr::LoggerSetupXcpGroupModel groups;
    expectRendererOver(groups);
}

TEST(LoggerListRenderersTest, ARendererOutlivingItsListFindsItGone)
{
    auto channels = std::make_unique<qmr::LogChannelInfoModel>();
    zarn::gui::wx::GridCellRendererPtr renderer = channels->createRenderer<qmr::LogChannelInfoModel>();
    // The renderer does not own its list, so its pointer has to turn invalid when the list is
    // destroyed.
    channels.reset();
    auto* typed = dynamic_cast<zarn::ModelTraitsRenderer<qmr::LogChannelInfoModel>*>(renderer.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_FALSE(typed->model.isValid());
}

} // namespace
