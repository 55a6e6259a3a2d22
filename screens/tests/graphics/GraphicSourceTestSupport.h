/*
 * Gives graphic tests a base fixture that ties image files, stored graphics and selector channels
 * to one open setup. SetUp opens the setup and takes its two graphic models, which helpers and
 * tests then share as plain pointers. addGraphic goes the whole way from generated pixels through
 * a PNG file to a stored graphic and returns its source. The other helpers add the channels and
 * gauges that refer to such graphics. They all rely on `model`, so none can be used before SetUp
 * has run.
 */
#pragma once
// A saved and reopened setup with the screens' parts installed, image files
// made in the test's folder, stored graphics and graphic selector channels.

#include <screens/graphics/Graphic.h>
#include <screens/graphics/GraphicInputModel.h>
#include <screens/graphics/GraphicModel.h>
#include <screens/graphics/GraphicSource.h>

#include "ScreenTestDocument.h"

#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include "zarn/image/ImageReaders.h"
#include "zarn/image/RgbaImage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace graphictest {

// Colour follows position, and `shade` sets the third channel, so images of equal size can still
// differ.
inline zarn::image::RgbaImage testImage(int width, int height, uint8_t shade = 100)
{
    zarn::image::RgbaImage image(width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, uint8_t(x * 7), uint8_t(y * 5), shade, 255);
    return image;
}

class GraphicDocumentTest : public screentest::ScreenDocumentTest {
protected:
    void SetUp() override
    {
        ScreenDocumentTest::SetUp();
        open(2);
        // The casts reach the concrete models; a null result stops SetUp here and not in a later
        // helper.
        graphics = dynamic_cast<GraphicModel*>(&model->graphicModel());
        ASSERT_NE(graphics, nullptr);
        inputs = dynamic_cast<GraphicInputModel*>(&model->graphicInputModel());
        ASSERT_NE(inputs, nullptr);
    }

    zarn::String writeImage(const std::string& name, int width, int height, uint8_t shade = 100) const
    {
        const std::vector<uint8_t> png = zarn::image::writePng(testImage(width, height, shade));
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before its path is returned.
        std::ofstream(file(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        return at(name);
    }
    // A stored graphic named `name`, made from a fresh image file.
    zarn::GuardedPtr<GraphicSource> addGraphic(const std::string& name, int width = 8, int height = 6,
                                               uint8_t shade = 100)
    {
        return graphics->addFromFile(writeImage(name, width, height, shade), zarn::fromUtf8(name.c_str()));
    }
    // A graphic selector channel: its sensor holds entries 0 and 1.
    zarn::RCPtr<SetupItem> addSelector(const char16_t* name)
    {
        const std::shared_ptr<setupparts::Channel> channel = model->addChannel(10, zarn::String(name)).lock();
        return channel ? channel->item() : nullptr;
    }
    zarn::RCPtr<SetupItem> gaugeItem()
    {
        return model->rootItem()->appendChild(TID_GAUGE);
    }

    GraphicModel* graphics = nullptr;
    GraphicInputModel* inputs = nullptr;
};

} // namespace graphictest
