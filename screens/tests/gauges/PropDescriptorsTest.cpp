/*
 * Checks the property descriptors of gauges and input filters: their texts, flags and categories,
 * and that one object serves each key. The table pairs a getter with the values expected from it,
 * and the first test walks it row by row. The tests after it compare addresses, because gauges,
 * getters and the lookup by key are all expected to hand out the same object. Most tests call the
 * descriptor functions directly; the one on two gauges needs a loaded setup page and so has a
 * fixture. A change to a help text, category or flag has to be matched in the table.
 */
#include "GaugeTestSetup.h"

#include <screens/gauges/PropDescriptors.h>
#include <screens/gauges/UnknownGauge.h>

#include <set>

using namespace gaugetest;

namespace {

// One expected descriptor. The fields are filled by position in the table below, so their order
// here has to stay in step with the rows; key, category, title and tip are all plain strings, and
// the compiler would not notice two of them swapped.
struct DescriptorRow {
    // A pointer to the getter, not the descriptor itself. Building the table at program start
    // therefore calls no getter, and the descriptor is fetched when the test runs, whatever the
    // order in which static objects are set up.
    zarn::PropInfoPtr (*getter)();
    // The full help key: the namespace under propinfo, a slash and the getter's name, so
    // propinfo::gauge::left gives "gauge/left". This is the one text that tells rows apart.
    const char* key;
    // The category's label as shown to the user, not its key: "Colour Mode" here, where the key is
    // "colour_mode". The prefix of the property key does not decide it: "gauge/bitCount" is under
    // "Parameters" together with the filter rows.
    const char* category;
    // The whole flag value, compared for equality, so an extra bit fails as much as a missing one.
    // The fourteen rows whose key ends in "Colour" have kPropInfoOwnValueOnly.
    int flags;
    // Not unique: "Fill From Centre" is the title of both the horizontal and the vertical
    // property, and "Transparent" that of a colour and of a switch. Look a property up by its key,
    // not by this text.
    const char* title;
    // Compared as a whole, including spaces and full stops, so a reworded help entry needs the
    // same wording here.
    const char* tip;
};

// Every descriptor with its category, flags, title and tip as the help index gives them.
const DescriptorRow kDescriptorRows[] = {
    {&propinfo::gauge::name, "gauge/name", "Design", 0, "Name", "The name of the gauge"},
    {&propinfo::gauge::left, "gauge/left", "Layout", 0, "Left", "X position of the gauge, in pixels"},
    {&propinfo::gauge::top, "gauge/top", "Layout", 0, "Top", "Y position of the gauge, in pixels"},
    {&propinfo::gauge::height, "gauge/height", "Layout", 0, "Height", "Height of the gauge, in pixels"},
    {&propinfo::gauge::width, "gauge/width", "Layout", 0, "Width", "Width of the gauge, in pixels"},
    {&propinfo::gauge::backgroundColour, "gauge/backgroundColour", "Appearance", kPropInfoOwnValueOnly, "Background", "The colour of the gauge background."},
    {&propinfo::gauge::backgroundImage, "gauge/backgroundImage", "Appearance", 0, "Background Image", "Background image to display"},
    {&propinfo::gauge::transparentColour, "gauge/transparentColour", "Appearance", kPropInfoOwnValueOnly, "Transparent", "The transparency mask colour"},
    {&propinfo::gauge::transparent, "gauge/transparent", "Appearance", 0, "Transparent", "Transparent background"},
    {&propinfo::gauge::fillColour, "gauge/fillColour", "Appearance", kPropInfoOwnValueOnly, "Fill", "The colour of filled sections of the gauge"},
    {&propinfo::gauge::lineColour, "gauge/lineColour", "Appearance", kPropInfoOwnValueOnly, "Line", "The colour of lines on the gauge"},
    {&propinfo::gauge::onColour, "gauge/onColour", "Appearance", kPropInfoOwnValueOnly, "On", "Colour of the 'ON' state."},
    {&propinfo::gauge::offColour, "gauge/offColour", "Appearance", kPropInfoOwnValueOnly, "Off", "Colour of the 'OFF' state."},
    {&propinfo::gauge::labelColour, "gauge/labelColour", "Appearance", kPropInfoOwnValueOnly, "Label Colour", "The colour of labels on the gauge"},
    {&propinfo::gauge::formatString, "gauge/formatString", "Data", 0, "Format",
     "Specifies the formatting of the displayed value. A number by its digits: 9 a digit, # a digit shown only when needed, . the point, 0 or 5 last to round to tens or fives (9.5 to halves), - first to show the sign of positive values too; x hexadecimal, b binary. A time by its letters alone, without ':' or '.': H (or h, 12-hour) hours, m minutes, s seconds, f tenths, ff hundredths, fff thousandths; \"msff\" shows a lap of 62.34 seconds as 1:02.34. y or z a date."},
    {&propinfo::gauge::labelFont, "gauge/labelFont", "Appearance", 0, "Label Font", "The font used to for labels"},
    {&propinfo::gauge::labelFrequency, "gauge/labelFrequency", "Data", 0, "Label Frequency", "The frequency at which labels are drawn. e.g. a value of 1 will draw the labels every bar; a value of 5 will draw them every fifth bar. A value of zero will turn off labels."},
    {&propinfo::gauge::labelDivisor, "gauge/labelDivisor", "Data", 0, "Label Divisor", "The label value will be divided by this number. e.g. if the value at the label position is 8000, a Label Divisor of 1000 will show 8 at the label."},
    {&propinfo::gauge::input, "gauge/input", "Design", 0, "Input", "The input to display."},
    {&propinfo::gauge::inputFilter, "gauge/inputFilter", "Design", 2, "Input Filter", "Filtering/modifiers to apply to input value."},
    {&propinfo::gauge::inputPreviewValue, "gauge/inputPreviewValue", "Design", 2, "Input Value", "Input preview value."},
    {&propinfo::gauge::colourPreview, "gauge/colourPreview", "Colour Mode", 2, "Colour Preview", "Colour input preview value."},
    {&propinfo::gauge::colourMode, "gauge/colourMode", "Colour Mode", 0, "Mode", "Selects the secondary colour mode of the gauge."},
    {&propinfo::gauge::colourModeInput, "gauge/colourModeInput", "Colour Mode", 0, "Colour Input", "If the gauge is in Change on Logic mode, the gauge alarm will be active if this input is true. If the gauge is in Direct Drive mode, the value of this input will be used as the RGB colour of the gauge."},
    {&propinfo::gauge::colourDriveInput, "gauge/colourDriveInput", "Colour Mode", 0, "Colour Input", "Direct Drive mode: the value of this input will be used as the  RGB colour of the gauge."},
    {&propinfo::gauge::colourDriveColourMap, "gauge/colourDriveColourMap", "Colour Mode", 0, "Colour Map", "Maps the input value to a colour."},
    {&propinfo::gauge::alarmColour, "gauge/alarmColour", "Colour Mode", kPropInfoOwnValueOnly, "Alarm Colour", "The colour to draw the gauge in if the alarm is active."},
    {&propinfo::gauge::alarmFlash, "gauge/alarmFlash", "Colour Mode", 0, "Alarm Flash", "If checked, flash if the alarm is active."},
    {&propinfo::gauge::alarmLimit, "gauge/alarmLimit", "Colour Mode", 0, "Alarm Limit", "If the gauge is in Change on Limit mode, the gauge alarm will be active if the gauge input exceeds this value."},
    {&propinfo::gauge::textColour, "gauge/textColour", "Appearance", kPropInfoOwnValueOnly, "Text", "Colour of the text."},
    {&propinfo::gauge::borderColour, "gauge/borderColour", "Appearance", kPropInfoOwnValueOnly, "Border", "Colour of the border."},
    {&propinfo::gauge::font, "gauge/font", "Appearance", 0, "Font", "The font used to draw the text."},
    {&propinfo::gauge::textDirection, "gauge/textDirection", "Appearance", 0, "Direction", "The direction of the text."},
    {&propinfo::gauge::textJustify, "gauge/textJustify", "Appearance", 0, "Justify", "The alignment of the text."},
    {&propinfo::gauge::singleLineMode, "gauge/singleLineMode", "Appearance", 0, "Single Line Mode", "If on, the current value will be indicated by a line over the bar instead of filling the bar."},
    {&propinfo::gauge::startValue, "gauge/startValue", "Data", 0, "Start", "The value at which the gauge starts."},
    {&propinfo::gauge::endValue, "gauge/endValue", "Data", 0, "End", "The value at which the gauge ends."},
    {&propinfo::gauge::graphicInput, "gauge/graphicInput", "Design", 0, "Graphic/Input", "Image to display.  May be an image list input."},
    {&propinfo::gauge::segmentSize, "gauge/segmentSize", "Data", 0, "Segment Size", "Value range of indiviual segments (graticule frequency)"},
    {&propinfo::gauge::cursorPixelSize, "gauge/cursorPixelSize", "Cursor", 0, "Size", "The size of the cursor, in pixels"},
    {&propinfo::gauge::cursorShape, "gauge/cursorShape", "Cursor", 0, "Shape", "The cursor shape"},
    {&propinfo::gauge::cursorThickness, "gauge/cursorThickness", "Cursor", 0, "Thickness", "The thickness of cursor lines, in pixels"},
    {&propinfo::gauge::minimumValueX, "gauge/minimumValueX", "Data", 0, "Minimum X", "The minimum value for the X-axis"},
    {&propinfo::gauge::minimumValueY, "gauge/minimumValueY", "Data", 0, "Minimum Y", "The minimum value for the Y-axis"},
    {&propinfo::gauge::maximumValueX, "gauge/maximumValueX", "Data", 0, "Maximum X", "The maximum value for the X-axis"},
    {&propinfo::gauge::maximumValueY, "gauge/maximumValueY", "Data", 0, "Maximum Y", "The maximum value for the Y-axis"},
    {&propinfo::gauge::inputX, "gauge/inputX", "Design", 0, "Input X", "The input for the X-axis."},
    {&propinfo::gauge::inputY, "gauge/inputY", "Design", 0, "Input Y", "The input for the Y-axis."},
    {&propinfo::gauge::inputFilterX, "gauge/inputFilterX", "Design", 2, "Input Filter X", "In-place filtering of input for the X-axis."},
    {&propinfo::gauge::inputFilterY, "gauge/inputFilterY", "Design", 2, "Input Filter Y", "In-place filtering of input for the Y-axis."},
    {&propinfo::gauge::inputPreviewValueX, "gauge/inputPreviewValueX", "Design", 2, "Input Value X", "Preview input value for the X-axis."},
    {&propinfo::gauge::inputPreviewValueY, "gauge/inputPreviewValueY", "Design", 2, "Input Value Y", "Preview input value for the Y-axis."},
    {&propinfo::gauge::fillBarFromCenterHorizontal, "gauge/fillBarFromCenterHorizontal", "Appearance", 0, "Fill From Centre", "Fills the bar from the centre. Values less than the mid point will fill centre to left, values greater than the mid point will fill centre to right."},
    {&propinfo::gauge::fillBarFromCenterVertical, "gauge/fillBarFromCenterVertical", "Appearance", 0, "Fill From Centre", "Fills the bar from the centre. Values less than the mid point will fill centre to top, values greater than the mid point will fill centre to bottom."},
    {&propinfo::gauge::barTachoRectangular, "gauge/barTachoRectangular", "Appearance", 0, "Rectangular Tacho", "Make the tacho rectangular instead of having an arc"},
    {&propinfo::gauge::smoothEdges, "gauge/smoothEdges", "Appearance", 0, "Smooth Edges", "Make the tacho bar edges smooth instead of stepped."},
    {&propinfo::gauge::separatorsBetweenBars, "gauge/separatorsBetweenBars", "Appearance", 0, "Separators Between Bars", "Draw separating lines between bars."},
    {&propinfo::gauge::squareMode, "gauge/squareMode", "Appearance", 0, "Square Mode", "Draw gauge with square corners (removes chamfer)."},
    {&propinfo::gauge::lowerLimitEnabled, "gauge/lowerLimitEnabled", "Lower Limit", 0, "Lower Limit Enabled", "Draw the area below the lower limit in the lower limit colour"},
    {&propinfo::gauge::lowerLimitEnd, "gauge/lowerLimitEnd", "Lower Limit", 0, "Lower Limit End", "The value at which the lower limit area ends"},
    {&propinfo::gauge::lowerLimitColour, "gauge/lowerLimitColour", "Lower Limit", kPropInfoOwnValueOnly, "Lower Limit Colour", "The colour of the lower limit area"},
    {&propinfo::gauge::upperLimitEnabled, "gauge/upperLimitEnabled", "Upper Limit", 0, "Upper Limit Enabled", "Draw the area above the upper limit in the upper limit colour"},
    {&propinfo::gauge::upperLimitStart, "gauge/upperLimitStart", "Upper Limit", 0, "Upper Limit Start", "The value at which the upper limit area starts"},
    {&propinfo::gauge::upperLimitColour, "gauge/upperLimitColour", "Upper Limit", kPropInfoOwnValueOnly, "Upper Limit Colour", "The colour of the upper limit area"},
    {&propinfo::gauge::lowerLimitFlash, "gauge/lowerLimitFlash", "Flash", 0, "Lower Limit Flash", "Make the lower limit area flash when the input value is below the lower limit"},
    {&propinfo::gauge::upperLimitFlash, "gauge/upperLimitFlash", "Flash", 0, "Upper Limit Flash", "Make the upper limit area flash when the input value is above the upper limit"},
    {&propinfo::gauge::flashAllEnabled, "gauge/flashAllEnabled", "Flash", 0, "Flash All Enabled", "Make the entire gauge flash in the upper limit colour when the input value is above the flash all start value"},
    {&propinfo::gauge::flashAllStart, "gauge/flashAllStart", "Flash", 0, "Flash All Start", "The value above which the flash all mode will be active"},
    {&propinfo::gauge::flashRate, "gauge/flashRate", "Flash", 0, "Flash Rate", "The rate at which regions of the gauge will flash if any of the flash modes are active, in millseconds. Values between 100ms and 500ms are valid."},
    {&propinfo::gauge::caption, "gauge/caption", "Design", 0, "Caption", "Caption text"},
    {&propinfo::gauge::textHistoryLineCount, "gauge/textHistoryLineCount", "Data", 0, "Line Count", "Number of lines of text to display."},
    {&propinfo::gauge::specialFormat, "gauge/specialFormat", "Data", 0, "Special Format", "When set to a value other than NONE, the gauge shows an internal system value instead of the input channel: the serial number, the firmware version, the log status (its states), the reset count, the name of the loaded setup file, the frame rate, the processor speed or the FRAM size."},
    {&propinfo::gauge::colourMap, "gauge/colourMap", "Appearance", 0, "Colour Map", "Maps the input value to a colour."},
    {&propinfo::gauge::gradientFillEnable, "gauge/gradientFillEnable", "Gradient", 0, "Enable Gradient", "Enable gradient fill on gauge."},
    {&propinfo::gauge::gradientDirection, "gauge/gradientDirection", "Gradient", 0, "Direction", "Direction of the gradient."},
    {&propinfo::gauge::gradientStartColour, "gauge/gradientStartColour", "Gradient", kPropInfoOwnValueOnly, "Start Colour", "Starting colour of the gradient."},
    {&propinfo::gauge::gradientEndColour, "gauge/gradientEndColour", "Gradient", kPropInfoOwnValueOnly, "End Colour", "Ending colour of the gradient."},
    {&propinfo::gauge::cornerRadius, "gauge/cornerRadius", "Appearance", 0, "Corner Radius", "Radius of rounded corners, in pixels."},
    {&propinfo::filter::valueLimitMin, "filter/valueLimitMin", "Parameters", 0, "Minimum", "Minimum Limit"},
    {&propinfo::filter::valueLimitMax, "filter/valueLimitMax", "Parameters", 0, "Maximum", "Maximum Limit"},
    {&propinfo::filter::rateLimitRate, "filter/rateLimitRate", "Parameters", 0, "Max Rate [/s]", "Maximum rate of change of the input value."},
    {&propinfo::filter::timeUpdatePeriodMs, "filter/timeUpdatePeriodMs", "Parameters", 0, "Update Period [ms]", "Frequency at which the filter is calculated and will produce a value."},
    {&propinfo::filter::timeRollingPeriodMs, "filter/timeRollingPeriodMs", "Parameters", 0, "Rolling Period [ms]", "Range over which the rolling function is calculated."},
    {&propinfo::filter::filterTimeoutValue, "filter/filterTimeoutValue", "Parameters", 0, "Fallback Value", "Value that will be output by this filter if the input times-out."},
    {&propinfo::filter::filterTimeoutMillisec, "filter/filterTimeoutMillisec", "Parameters", 0, "Timeout Value", "If no value received after this period, the fallback value will be shown."},
    {&propinfo::filter::filterResetSource, "filter/filterResetSource", "Parameters", 0, "Reset Source", "Source for resetting the filter."},
    {&propinfo::filter::filterResetTrigger, "filter/filterResetTrigger", "Parameters", 0, "Reset Trigger", "Trigger type for resetting the filter."},
    {&propinfo::filter::filterComparisonValue, "filter/filterComparisonValue", "Parameters", 0, "Comparison Value", "Value for logic comparison."},
    {&propinfo::filter::filterComparator, "filter/filterComparator", "Parameters", 0, "Comparator", "Comparison operator."},
    {&propinfo::filter::filterErrorText, "filter/filterErrorText", "Parameters", 0, "Error Text", "Error text to display."},
    {&propinfo::filter::filterErrorSource, "filter/filterErrorSource", "Parameters", 0, "Error Input", "Input to use for error insead of comparison on primary input value."},
    {&propinfo::gauge::bitCount, "gauge/bitCount", "Parameters", 0, "Bit Count", "Number of bits to display."},
    {&propinfo::gauge::animationFile, "gauge/animationFile", "Appearance", 0, "Animation File", "File to display"},
    {&propinfo::gauge::cameraDisplayMode, "gauge/cameraDisplayMode", "Appearance", 0, "Display Mode", "How the camera image fills the gauge: preserve aspect ratio, crop, or scale."},
    {&propinfo::gauge::cameraMirror, "gauge/cameraMirror", "Appearance", 0, "Mirror Image from Camera", "If checked, the feed from the camera will be reversed as if seen in a mirror. This is useful when a non-mirrored camera is used as a rear view camera."},
    {&propinfo::gauge::cameraCropLeft, "gauge/cameraCropLeft", "Appearance", 0, "Crop Left", "The number of pixels to crop from the left of the camera image."},
    {&propinfo::gauge::cameraCropRight, "gauge/cameraCropRight", "Appearance", 0, "Crop Right", "The number of pixels to crop from the right of the camera image."},
    {&propinfo::gauge::cameraCropTop, "gauge/cameraCropTop", "Appearance", 0, "Crop Top", "The number of pixels to crop from the top of the camera image."},
    {&propinfo::gauge::cameraCropBottom, "gauge/cameraCropBottom", "Appearance", 0, "Crop Bottom", "The number of pixels to crop from the bottom of the camera image."},
};

} // namespace

// Runs each getter of the table once and compares the result with its row. Differences in one row
// do not stop the others from being checked, so a single run lists all texts that have drifted;
// only a null descriptor ends the test early.
TEST(PropDescriptorsTest, EveryDescriptorCarriesItsHelpEntryAndCategory)
{
    // Collects the keys of the rows gone through. A set drops repeats, which lets the count at the
    // end reveal a row entered twice in place of another.
    std::set<std::string> keys;
    for (const DescriptorRow& row : kDescriptorRows) {
        const zarn::PropInfoPtr info = row.getter();
        // ASSERT and not EXPECT, since the lines below read through the pointer. A null here
        // leaves the test at once, so later rows and the final count are then not reached.
        ASSERT_NE(info, nullptr) << row.key;
        // No key is added to the message, because the expected value printed on failure is the key
        // itself. The checks below add it, as a category or a flag value alone would not say which
        // row failed.
        EXPECT_EQ(u8(info->key), row.key);
        EXPECT_EQ(u8(info->categoryLabel), row.category) << row.key;
        EXPECT_EQ(info->flags, row.flags) << row.key;
        EXPECT_EQ(u8(info->label), row.title) << row.key;
        EXPECT_EQ(u8(info->description), row.tip) << row.key;
        // Takes the key from the table, not from the descriptor, so the count depends on the rows
        // alone and a wrong key in a descriptor is reported only by the comparison above.
        keys.insert(row.key);
    }
    // The table has 99 rows with 99 different keys: 86 under "gauge/" and 13 under "filter/".
    // Adding or removing a row means changing this number; copying a row and forgetting to change
    // its key leaves the set one short of the row count.
    EXPECT_EQ(keys.size(), 99u);
}

// Sharing is tested by address, since two separate objects with equal contents would pass a
// comparison of their texts.
TEST(PropDescriptorsTest, DescriptorsAreSharedPerKey)
{
    // Two separate calls have to give one object. Both returned pointers live until the end of the
    // expression, so a getter that built a new descriptor each time would show two different
    // addresses here and not by chance the same one.
    EXPECT_EQ(propinfo::gauge::backgroundColour().get(), propinfo::gauge::backgroundColour().get());
    // These two have the same category and the same flags in the table, so this shows that
    // descriptors are told apart by key and not merged because their settings agree.
    EXPECT_NE(propinfo::gauge::backgroundColour().get(), propinfo::gauge::fillColour().get());
    // Categories come back by reference, unlike descriptors, so the address is taken of the result
    // directly. It has to be the same object on both calls.
    EXPECT_EQ(&propcategory::appearance(), &propcategory::appearance());
}

// Covers the internal names of categories; the table of descriptors only covers their labels.
TEST(PropDescriptorsTest, CategoriesHaveTheirKeys)
{
    // Pairs of getter and expected key. Keys are lower case with underscores between words, where
    // the getter's name has capitals: onChangeTriggers gives "on_change_triggers". The getters are
    // stored uncalled and run in the loop.
    const std::pair<const PropCategory& (*)(), const char*> categories[] = {
        {&propcategory::gradient, "gradient"},
        {&propcategory::boldFont, "bold_font"},
        {&propcategory::onChangeTriggers, "on_change_triggers"},
        {&propcategory::colourMode, "colour_mode"},
        {&propcategory::layout, "layout"},
    };
    for (const auto& [getter, key] : categories)
        EXPECT_EQ(u8(getter().key), key);
    // The label is the readable form with capitals and a space, the same text the rows such as
    // "gauge/upperLimitEnabled" expect as their category.
    EXPECT_EQ(u8(propcategory::upperLimit().label), "Upper Limit");
}

// A property whose help entry is absent still gets a usable descriptor: key and category are set,
// and only the texts stay blank.
TEST(PropDescriptorsTest, AKeyWithoutHelpEntryHasEmptyTexts)
{
    // Builds a descriptor directly from its category, help entry and flags, without a propinfo
    // getter. The key is passed only to propHelpEntry, so the entry for an unknown key still has
    // to carry that key for the next check to hold.
    const zarn::PropInfoPtr info = makePropInfo(propcategory::design(), propHelpEntry("gauge/noSuchKey"), 0);
    EXPECT_EQ(u8(info->key), "gauge/noSuchKey");
    // Title and tip have to be empty, not filled with the key or some substitute text. Code that
    // shows a title must therefore be ready for an empty one.
    EXPECT_TRUE(info->label.empty());
    EXPECT_TRUE(info->description.empty());
    // The category comes from the first argument and does not depend on the help entry. This is
    // its key, in lower case, where the table lists labels such as "Design".
    EXPECT_EQ(u8(info->categoryKey), "design");
}

// Adds nothing to its base but a suite name of its own: GoogleTest does not allow TEST and TEST_F
// under the same name, and PropDescriptorsTest is already used with plain TEST.
class PropDescriptorsGaugeTest : public GaugeSetupTest {};

// Follows the sharing into real gauges: the property rows of two gauges on a loaded page must
// point to the same descriptors, not to copies made per gauge.
TEST_F(PropDescriptorsGaugeTest, TwoGaugesShareTheirDescriptors)
{
    // The returned pointer owns the page model, so it is kept in a local variable for as long as
    // the references taken below are in use.
    auto page = loadPage(1);
    MultiProperties& first = page->gauge(0)->properties();
    MultiProperties& second = page->gauge(1)->properties();
    // The loop runs over the first gauge's rows and uses the same index for the second, so a
    // shorter second list would be read past its end. The test relies on the first two gauges of
    // page 1 having the same properties in the same order.
    ASSERT_EQ(first.flatList().rows().size(), second.flatList().rows().size());
    for (size_t row = 0; row < first.flatList().rows().size(); ++row)
        EXPECT_EQ(first.flatList().rows()[row]->description.get(), second.flatList().rows()[row]->description.get());
    // Ties the gauge's rows to the getters: the loop alone would also pass if the gauges shared
    // some other set of descriptors. It also fixes the name as the first property of the list.
    EXPECT_EQ(first.flatList().rows()[0]->description.get(), propinfo::gauge::name().get());
}

// Looking up by text has to lead to the very object the getter returns, so code that only has a
// key string and code that calls the getter work with one descriptor.
TEST(PropDescriptorsTest, KeysFindTheirSharedDescriptor)
{
    // One key of each group is tried, "gauge/" here and "filter/" next, as the two come from
    // different namespaces.
    EXPECT_EQ(findPropInfo("gauge/cornerRadius").get(), propinfo::gauge::cornerRadius().get());
    EXPECT_EQ(findPropInfo("filter/filterErrorSource").get(), propinfo::filter::filterErrorSource().get());
    // An unknown key gives null, so callers have to test the result. The same key is used above
    // with makePropInfo, in the same suite; null is expected here even after that test has run, so
    // a descriptor built that way must not become findable.
    EXPECT_EQ(findPropInfo("gauge/noSuchKey"), nullptr);
}
