// The graphic models' thumbnails through the toolkit: a row's bitmap fits
// the request, and a row or source without a graphic gives none.
#include <screens/graphics/GraphicModelThumbnailsWx.h>

#include <screens/graphics/Graphic.h>
#include <screens/graphics/GraphicListModel.h>
#include <screens/graphics/GraphicModel.h>
#include <screens/pages/ScreenPartsFactory.h>
#include <setup/document/SetupModel.h>

#include "zarn/testing/WxTestApp.h"

#include <gtest/gtest.h>

namespace {

// The tests check that a thumbnail is shrunk to fit the requested box, keeps its shape and is not
// enlarged past the picture's own size. One 300x60 picture goes into a new setup, and a list over
// the same graphics model holds its source and the null source, so both models answer the same
// request. Installing the factory has to come before the setup is made, because the cast to
// GraphicModel needs the parts it supplies.
class GraphicModelThumbnailsWxTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override { setupparts::SetupPartsFactory::install(&factory); }
    void TearDown() override { setupparts::SetupPartsFactory::install(nullptr); }
    screens::ScreenPartsFactory factory;
};

} // namespace

TEST_F(GraphicModelThumbnailsWxTest, RowsGiveBitmapsThatFit)
{
    const std::shared_ptr<SetupModel> model = SetupModel::createNew(2);
    auto* graphics = dynamic_cast<GraphicModel*>(&model->graphicModel());
    ASSERT_NE(graphics, nullptr);
    zarn::image::RgbaImage image(300, 60, false);
    image.fill(10, 200, 30, 255);
    const zarn::GuardedPtr<GraphicSource> source =
        graphics->addSource(Graphic::newFromBitmap(*model, zarn::String(u"wide.png"), image));
    GraphicListModel list(*graphics);
    list.append(source);
    list.append(GraphicSourceNull::instance());

    const struct {
        const GraphicSourceModel* model;
        // The width decides in these cases: 300x60 into 90x90 scales by 90/300 = 0.3 and gives
        // 90x18, and 150/300 = 0.5 gives 150x30. A 400x400 box is larger than the picture, which
        // stays at 300x60.
        int row, width, height, thumbWidth, thumbHeight;
    } cases[] = {
        {graphics, 0, 90, 90, 90, 18},
        {&list, 0, 150, 150, 150, 30},
        {graphics, 0, 400, 400, 300, 60},
    };
    for (const auto& c : cases) {
        const wxBitmap bitmap = graphicModelThumbnail(*c.model, c.row, c.width, c.height);
        ASSERT_TRUE(bitmap.IsOk()) << c.width;
        EXPECT_EQ(bitmap.GetWidth(), c.thumbWidth);
        EXPECT_EQ(bitmap.GetHeight(), c.thumbHeight);
    }
    EXPECT_FALSE(graphicModelThumbnail(list, 1, 50, 50).IsOk()) << "the null source";
    EXPECT_FALSE(graphicModelThumbnail(*graphics, 3, 50, 50).IsOk()) << "no row";
    EXPECT_EQ(graphicSourcePreviewBitmap(source, 30, 30).GetWidth(), 30);
    EXPECT_FALSE(graphicSourcePreviewBitmap(GraphicSourceNull::instance(), 30, 30).IsOk());
}
