/*
 * Implements a gauge whose text is an editable caption, kept in the setup item under VID_VARSTR.
 * Loading reads it straight into the text member, while later edits go through setCaption, which
 * also recalculates the geometry. Both initNew and the caption property use that path.
 */
#include <screens/gauges/TextGauge.h>

#include <screens/gauges/PropDescriptors.h>

#include "zarn/property/StringPropertyPolicy.h"

TextGauge::TextGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item) : TextBaseGauge(model, std::move(item), kTypeCode)
{
    leftEdgeOrigin_ = true;
}

std::string TextGauge::iconName(const zarn::String& suffix) const
{
    // A suffix of "-dark" gives "gauge-text-dark.png".
    return "gauge-text" + zarn::toUtf8(std::u16string_view(suffix)) + ".png";
}

void TextGauge::loadFromSetup()
{
    TextBaseGauge::loadFromSetup();
    getString(item().get(), VID_VARSTR, textMember());
    // The geometry depends on the text, so it is recalculated once the caption has been read.
    updateGeometry();
}

void TextGauge::addToSetup(const GaugeRect& rect)
{
    TextBaseGauge::addToSetup(rect);
    if (item())
        item()->setUtf16(VID_VARSTR, text().c_str());
}

void TextGauge::setCaption(const zarn::String& caption)
{
    if (caption == text())
        return;
    setTextValue(textMember(), caption);
    updateGeometry();
    ensureName();
}

void TextGauge::initNew(const GaugeRect& rect)
{
    setCaption(zarn::String(u"Ab"));
    zarn::GaugeFont font = pageDefaultFont();
    font.size = firstUseFontSize(rect.height, 0.8);
    setFont(font);
    setTextColour({0, 102, 128, 255});
    updateGeometry();
    // Placed last, when caption and font have already settled the size.
    centreIn(rect);
}

void TextGauge::defineProperties(MultiProperties& set)
{
    addNameProperty(set);
    set.addAccessorProperty([this] { return text(); }, [this](const zarn::String& t) { setCaption(t); },
                            zarn::StringPropertyPolicy{}, propinfo::gauge::caption());
    addPositionProperties(set);
    addTextColourProperty(set);
    addFontProperty(set);
    addDirectionProperty(set);
    addJustifyProperty(set);
    addTextColourModeProperties(set);
}
