/*
 * Checks how angles in radians become latitude and longitude texts. Both functions run over the
 * same angles and have to differ only in the hemisphere letter, which is then also checked by
 * itself.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "zarn/text/GeoText.h"

using namespace zarn;

namespace {

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

TEST(GeoTextTest, DegreesMinutesSecondsAndHemisphere)
{
    // The sign shows only as the letter. For -0.1275 degrees, 0.1275 * 60 is 7.65 minutes and 0.65
    // * 60 is 39 seconds, so the text is 0, 7 and 39.00 with S or W.
    const struct {
        double degrees;
        const char16_t* latitude;
        const char16_t* longitude;
    } cases[] = {
        {51.5, u"51\u00b0 30'00.00\" N", u"51\u00b0 30'00.00\" E"},
        {-33.5, u"33\u00b0 30'00.00\" S", u"33\u00b0 30'00.00\" W"},
        {0, u"0\u00b0 0'00.00\" N", u"0\u00b0 0'00.00\" E"},
        {-0.1275, u"0\u00b0 7'39.00\" S", u"0\u00b0 7'39.00\" W"},
        {12.3456789, u"12\u00b0 20'44.44\" N", u"12\u00b0 20'44.44\" E"},
        // Seconds keep five characters.
        {10.0025, u"10\u00b0 0'09.00\" N", u"10\u00b0 0'09.00\" E"},
        // Rounding carries into minutes and degrees instead of showing 60.00 seconds.
        {-179.999999, u"180\u00b0 0'00.00\" S", u"180\u00b0 0'00.00\" W"},
        {51.2666665, u"51\u00b0 16'00.00\" N", u"51\u00b0 16'00.00\" E"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(geo::latitudeText(radians(c.degrees)), String(c.latitude)) << c.degrees;
        EXPECT_EQ(geo::longitudeText(radians(c.degrees)), String(c.longitude)) << c.degrees;
    }
}

TEST(GeoTextTest, Hemispheres)
{
    EXPECT_EQ(geo::latitudeHemisphere(0), u"N");
    // Zero belongs to north and east, but even this tiny negative angle flips the letter, so a
    // tolerance around zero would break it.
    EXPECT_EQ(geo::latitudeHemisphere(-1e-12), u"S");
    EXPECT_EQ(geo::longitudeHemisphere(0), u"E");
    EXPECT_EQ(geo::longitudeHemisphere(-1e-12), u"W");
}
