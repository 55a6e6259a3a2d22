#include "platform/fonts/FreeTypeFace.h"

#include <gtest/gtest.h>

namespace {

TEST(FreeTypeTextMeasureTest, ArialIsMeasuredInTheMetricCompatibleFace)
{
    zarn::FreeTypeTextMeasure measure(u"Arial", 12);
    // fonts-liberation2 stands in for Arial, with its widths.
    EXPECT_NE(measure.faceFile().find("LiberationSans"), std::string::npos) << measure.faceFile();
    struct Case {
        const char16_t* text;
        int width;
    };
    // Arial's advances at 16 pixels per em, hinted to whole pixels.
    const Case cases[] = {{u"", 0}, {u"i", 4}, {u"W", 15}, {u"ECU", 35}, {u"QD10", 42}};
    for (const Case& c : cases)
        EXPECT_EQ(measure.width(c.text), c.width) << zarn::toUtf8(zarn::String(c.text));
    EXPECT_EQ(measure.width(u"ECUECU"), 2 * measure.width(u"ECU"));
}

TEST(FreeTypeTextMeasureTest, ALargerSizeMeasuresWider)
{
    zarn::FreeTypeTextMeasure small(u"Arial", 12);
    zarn::FreeTypeTextMeasure large(u"Arial", 24);
    EXPECT_GT(large.width(u"Diagnostics"), small.width(u"Diagnostics"));
}

} // namespace
