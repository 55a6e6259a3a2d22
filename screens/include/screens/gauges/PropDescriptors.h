/*
 * Turns a text key such as "gauge/name" into a shared property descriptor, with two macro tables
 * as the one list of the keys. A descriptor joins three things: the help entry from propHelpEntry,
 * a category from a propcategory getter, and the flags of its table row; makePropInfo takes all
 * three. Code that knows the property at compile time calls its getter, while code that holds only
 * the key goes through findPropInfo. The tables are expanded here into getter declarations and
 * stay defined afterwards, so that other code can expand the same rows with a macro of its own and
 * stay in step.
 */
#pragma once
// Categories and descriptors of the properties that gauges, screen pages and
// channel filters show. Each is built once, on first use, from its help
// entry (title and tip), and then shared by every object that shows the
// property. The help entries come through a lookup that start-up installs
// before any descriptor is asked for.

#include "zarn/base/String.h"
#include "zarn/property/PropInfo.h"
#include "zarn/resource/HelpIdData.h"

#include <functional>
#include <string_view>

// The label may differ from one language to the next, so code that compares or looks up a category
// has to use the key. Both members have the same type and the label comes first, so a brace
// initialiser written in the order key, label still compiles and shows the key to the user.
struct PropCategory {
    // Translated display label.
    zarn::String label;
    // Untranslated, lower case with underscores.
    zarn::String key;
};

// The help entry of a key; null when the help index has none.
using PropHelpLookup = std::function<const zarn::HelpIdData*(std::string_view key)>;
// Has to run before the first getter call, not merely before the first panel is shown. A
// descriptor is built once, so one asked for too early takes the fallback entry named after its
// key and keeps it, and a lookup installed later does not reach it. The lookup outlives this call,
// so whatever its callable refers to must live as long as descriptors can still be built. The
// entries it hands out are plain pointers, while propHelpEntry returns its entry by value.
void setPropHelpLookup(PropHelpLookup lookup);
// The entry for the key through the installed lookup; an empty entry named
// after the key when there is no lookup or no entry.
zarn::HelpIdData propHelpEntry(std::string_view key);

// Takes the key first and the label second, the reverse of the member order in PropCategory. The
// compiler cannot catch a swap, because both are strings.
PropCategory makePropCategory(const zarn::String& key, const zarn::String& label);
// One allocation for the descriptor and its count.
zarn::PropInfoPtr makePropInfo(const PropCategory& category, const zarn::HelpIdData& entry, int flags);

// The descriptor flag carried by previews and input filters.
inline constexpr int kPropInfoPreview = 2;
// The descriptor flag of a property whose writes change its own value alone:
// the set keeps its properties, their values and whether they are enabled,
// so after such a write only the property re-reads its value.
inline constexpr int kPropInfoOwnValueOnly = 4;

namespace propcategory {
// Of these rows only the two colours carry kPropInfoOwnValueOnly. The enable row must not:
// ShapeGauge::setGradient can also turn the shape into a rectangle, so one write changes a second
// property, which then has to be read again.
const PropCategory& gradient();
// Holds every row of the filter table, and from the gauge table only bitCount.
const PropCategory& parameters();
// Neither table below names this category, so no getter generated from them leads to it. A
// descriptor that belongs here is made by passing the category to makePropInfo, and findPropInfo
// does not know its key unless a row is added.
const PropCategory& arc();
const PropCategory& needle();
const PropCategory& boldFont();
const PropCategory& normalFont();
// Separate from the flag kPropInfoPreview, which does not place a property here: the flagged
// inputPreviewValue row is listed under design and colourPreview under colourMode. The flag and
// the category are chosen independently in each row.
const PropCategory& preview();
// Collects the flashing of both limits, so lowerLimitFlash and upperLimitFlash are here and not
// beside their limit's colour. alarmFlash is the exception and stays with the alarm rows in
// colourMode.
const PropCategory& flash();
// The two limit categories mirror each other except for the boundary: the upper limit is given by
// where it starts (upperLimitStart), the lower one by where it ends (lowerLimitEnd).
const PropCategory& upperLimit();
const PropCategory& lowerLimit();
// Also the name of a descriptor getter, propinfo::gauge::colourMode. Code inside that namespace
// must write propcategory::colourMode() to get the category, since the plain name finds the
// descriptor getter first. The alarm's colour, limit and flash rows belong here too.
const PropCategory& colourMode();
const PropCategory& onChangeTriggers();
const PropCategory& alarmTriggers();
const PropCategory& splashScreen();
const PropCategory& tags();
const PropCategory& screen();
const PropCategory& defaults();
// Covers what a gauge is called and what feeds it: name, caption, the inputs, and their filters
// and preview values. Filters and previews carry kPropInfoPreview, the inputs themselves do not.
const PropCategory& design();
const PropCategory& events();
const PropCategory& buttons();
// Scale ends, label spacing and number formats: rows about how values are read or written out, as
// opposed to how they are painted.
const PropCategory& data();
const PropCategory& cursor();
// Here the plain colours carry kPropInfoOwnValueOnly, while switches, fonts and images have no
// flag. transparentColour and transparent show the difference: the first re-reads only itself
// after a write, the second makes no such promise.
const PropCategory& appearance();
// Position and size only: left, top, width and height. MultiProperties::showGroup leaves this
// category out of what a group's members share, so a row moved here also vanishes from the
// members' part of a group's panel.
const PropCategory& layout();
} // namespace propcategory

// One getter per key: "gauge/name" is propinfo::gauge::name().
#define VANTIC_GAUGE_PROP_INFOS(X)                                                                                   \
    X(name, "gauge/name", design, 0)                                                                                 \
    X(left, "gauge/left", layout, 0)                                                                                 \
    X(top, "gauge/top", layout, 0)                                                                                   \
    X(height, "gauge/height", layout, 0)                                                                             \
    X(width, "gauge/width", layout, 0)                                                                               \
    X(backgroundColour, "gauge/backgroundColour", appearance, kPropInfoOwnValueOnly)                                 \
    X(backgroundImage, "gauge/backgroundImage", appearance, 0)                                                       \
    X(transparentColour, "gauge/transparentColour", appearance, kPropInfoOwnValueOnly)                               \
    X(transparent, "gauge/transparent", appearance, 0)                                                               \
    X(fillColour, "gauge/fillColour", appearance, kPropInfoOwnValueOnly)                                             \
    X(lineColour, "gauge/lineColour", appearance, kPropInfoOwnValueOnly)                                             \
    X(onColour, "gauge/onColour", appearance, kPropInfoOwnValueOnly)                                                 \
    X(offColour, "gauge/offColour", appearance, kPropInfoOwnValueOnly)                                               \
    X(labelColour, "gauge/labelColour", appearance, kPropInfoOwnValueOnly)                                           \
    X(formatString, "gauge/formatString", data, 0)                                                                   \
    X(labelFont, "gauge/labelFont", appearance, 0)                                                                   \
    X(labelFrequency, "gauge/labelFrequency", data, 0)                                                               \
    X(labelDivisor, "gauge/labelDivisor", data, 0)                                                                   \
    X(input, "gauge/input", design, 0)                                                                               \
    X(inputFilter, "gauge/inputFilter", design, kPropInfoPreview)                                                    \
    X(inputPreviewValue, "gauge/inputPreviewValue", design, kPropInfoPreview)                                        \
    X(colourPreview, "gauge/colourPreview", colourMode, kPropInfoPreview)                                            \
    X(colourMode, "gauge/colourMode", colourMode, 0)                                                                 \
    X(colourModeInput, "gauge/colourModeInput", colourMode, 0)                                                       \
    X(colourDriveInput, "gauge/colourDriveInput", colourMode, 0)                                                     \
    X(colourDriveColourMap, "gauge/colourDriveColourMap", colourMode, 0)                                             \
    X(alarmColour, "gauge/alarmColour", colourMode, kPropInfoOwnValueOnly)                                           \
    X(alarmFlash, "gauge/alarmFlash", colourMode, 0)                                                                 \
    X(alarmLimit, "gauge/alarmLimit", colourMode, 0)                                                                 \
    X(textColour, "gauge/textColour", appearance, kPropInfoOwnValueOnly)                                             \
    X(borderColour, "gauge/borderColour", appearance, kPropInfoOwnValueOnly)                                         \
    X(font, "gauge/font", appearance, 0)                                                                             \
    X(textDirection, "gauge/textDirection", appearance, 0)                                                           \
    X(textJustify, "gauge/textJustify", appearance, 0)                                                               \
    X(singleLineMode, "gauge/singleLineMode", appearance, 0)                                                         \
    X(startValue, "gauge/startValue", data, 0)                                                                       \
    X(endValue, "gauge/endValue", data, 0)                                                                           \
    X(graphicInput, "gauge/graphicInput", design, 0)                                                                 \
    X(segmentSize, "gauge/segmentSize", data, 0)                                                                     \
    X(cursorPixelSize, "gauge/cursorPixelSize", cursor, 0)                                                           \
    X(cursorShape, "gauge/cursorShape", cursor, 0)                                                                   \
    X(cursorThickness, "gauge/cursorThickness", cursor, 0)                                                           \
    X(minimumValueX, "gauge/minimumValueX", data, 0)                                                                 \
    X(minimumValueY, "gauge/minimumValueY", data, 0)                                                                 \
    X(maximumValueX, "gauge/maximumValueX", data, 0)                                                                 \
    X(maximumValueY, "gauge/maximumValueY", data, 0)                                                                 \
    X(inputX, "gauge/inputX", design, 0)                                                                             \
    X(inputY, "gauge/inputY", design, 0)                                                                             \
    X(inputFilterX, "gauge/inputFilterX", design, kPropInfoPreview)                                                  \
    X(inputFilterY, "gauge/inputFilterY", design, kPropInfoPreview)                                                  \
    X(inputPreviewValueX, "gauge/inputPreviewValueX", design, kPropInfoPreview)                                      \
    X(inputPreviewValueY, "gauge/inputPreviewValueY", design, kPropInfoPreview)                                      \
    X(fillBarFromCenterHorizontal, "gauge/fillBarFromCenterHorizontal", appearance, 0)                               \
    X(fillBarFromCenterVertical, "gauge/fillBarFromCenterVertical", appearance, 0)                                   \
    X(barTachoRectangular, "gauge/barTachoRectangular", appearance, 0)                                               \
    X(smoothEdges, "gauge/smoothEdges", appearance, 0)                                                               \
    X(separatorsBetweenBars, "gauge/separatorsBetweenBars", appearance, 0)                                           \
    X(squareMode, "gauge/squareMode", appearance, 0)                                                                 \
    X(lowerLimitEnabled, "gauge/lowerLimitEnabled", lowerLimit, 0)                                                   \
    X(lowerLimitEnd, "gauge/lowerLimitEnd", lowerLimit, 0)                                                           \
    X(lowerLimitColour, "gauge/lowerLimitColour", lowerLimit, kPropInfoOwnValueOnly)                                 \
    X(upperLimitEnabled, "gauge/upperLimitEnabled", upperLimit, 0)                                                   \
    X(upperLimitStart, "gauge/upperLimitStart", upperLimit, 0)                                                       \
    X(upperLimitColour, "gauge/upperLimitColour", upperLimit, kPropInfoOwnValueOnly)                                 \
    X(lowerLimitFlash, "gauge/lowerLimitFlash", flash, 0)                                                            \
    X(upperLimitFlash, "gauge/upperLimitFlash", flash, 0)                                                            \
    X(flashAllEnabled, "gauge/flashAllEnabled", flash, 0)                                                            \
    X(flashAllStart, "gauge/flashAllStart", flash, 0)                                                                \
    X(flashRate, "gauge/flashRate", flash, 0)                                                                        \
    X(caption, "gauge/caption", design, 0)                                                                           \
    X(textHistoryLineCount, "gauge/textHistoryLineCount", data, 0)                                                   \
    X(specialFormat, "gauge/specialFormat", data, 0)                                                                 \
    X(colourMap, "gauge/colourMap", appearance, 0)                                                                   \
    X(gradientFillEnable, "gauge/gradientFillEnable", gradient, 0)                                                   \
    X(gradientDirection, "gauge/gradientDirection", gradient, 0)                                                     \
    X(gradientStartColour, "gauge/gradientStartColour", gradient, kPropInfoOwnValueOnly)                             \
    X(gradientEndColour, "gauge/gradientEndColour", gradient, kPropInfoOwnValueOnly)                                 \
    X(cornerRadius, "gauge/cornerRadius", appearance, 0)                                                             \
    X(bitCount, "gauge/bitCount", parameters, 0)                                                                     \
    X(animationFile, "gauge/animationFile", appearance, 0)                                                           \
    X(cameraDisplayMode, "gauge/cameraDisplayMode", appearance, 0)                                                   \
    X(cameraMirror, "gauge/cameraMirror", appearance, 0)                                                             \
    X(cameraCropLeft, "gauge/cameraCropLeft", appearance, 0)                                                         \
    X(cameraCropRight, "gauge/cameraCropRight", appearance, 0)                                                       \
    X(cameraCropTop, "gauge/cameraCropTop", appearance, 0)                                                           \
    X(cameraCropBottom, "gauge/cameraCropBottom", appearance, 0)

// Each row gives the getter, the key, the category's getter name without its namespace, and the
// flags. In both tables the getter repeats the part of the key after the slash. The backslashes
// make the whole table one logical line: every row but the last needs one, and a // comment inside
// would swallow the rows after it.
#define VANTIC_FILTER_PROP_INFOS(X)                                                                                  \
    X(valueLimitMin, "filter/valueLimitMin", parameters, 0)                                                          \
    X(valueLimitMax, "filter/valueLimitMax", parameters, 0)                                                          \
    X(rateLimitRate, "filter/rateLimitRate", parameters, 0)                                                          \
    X(timeUpdatePeriodMs, "filter/timeUpdatePeriodMs", parameters, 0)                                                \
    X(timeRollingPeriodMs, "filter/timeRollingPeriodMs", parameters, 0)                                              \
    X(filterTimeoutValue, "filter/filterTimeoutValue", parameters, 0)                                                \
    X(filterTimeoutMillisec, "filter/filterTimeoutMillisec", parameters, 0)                                          \
    X(filterResetSource, "filter/filterResetSource", parameters, 0)                                                  \
    X(filterResetTrigger, "filter/filterResetTrigger", parameters, 0)                                                \
    X(filterComparisonValue, "filter/filterComparisonValue", parameters, 0)                                          \
    X(filterComparator, "filter/filterComparator", parameters, 0)                                                    \
    X(filterErrorText, "filter/filterErrorText", parameters, 0)                                                      \
    X(filterErrorSource, "filter/filterErrorSource", parameters, 0)

// Uses only the getter name: X(left, "gauge/left", layout, 0) becomes zarn::PropInfoPtr left();.
// The key, category and flags are dropped, so a misspelt category still compiles here and fails
// only in an expansion that uses it. The semicolon belongs to this macro, which is why the rows
// have no separators.
#define VANTIC_DECLARE_PROP_INFO(getter, key, category, flags) zarn::PropInfoPtr getter();
namespace propinfo::gauge {
// Adding a row declares its getter but does not define it. Two rows with the same getter name also
// pass here, because repeating a function declaration is legal; the clash appears only where the
// getters are defined.
VANTIC_GAUGE_PROP_INFOS(VANTIC_DECLARE_PROP_INFO)
} // namespace propinfo::gauge
namespace propinfo::filter {
// A namespace of its own lets a filter getter share a name with a gauge getter, just as the
// "filter/" prefix keeps their keys apart.
VANTIC_FILTER_PROP_INFOS(VANTIC_DECLARE_PROP_INFO)
} // namespace propinfo::filter
#undef VANTIC_DECLARE_PROP_INFO

// The shared descriptor of a key above ("gauge/name"); null for another key.
zarn::PropInfoPtr findPropInfo(std::string_view key);
