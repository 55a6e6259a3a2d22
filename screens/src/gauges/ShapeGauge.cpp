/*
 * Draws and edits a shape gauge: a rectangle, ellipse or rounded rectangle with a border and a
 * plain or gradient fill. The members are filled from the setup item by loadFromSetup, written by
 * addToSetup and compared by showsStoredValues, while render reads the members and not the item.
 * Load and store both reset the line and fill colours to the page's defaults first. A gradient
 * goes only with the plain rectangle, so setShape and setGradient adjust each other's member, and
 * the property accessors go through them to keep that rule.
 */
#include <screens/gauges/ShapeGauge.h>

#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/GaugeRenderer.h>
#include <screens/gauges/PropDescriptors.h>
#include <screens/pages/ScreenPage.h>

#include <setup/document/SetupModel.h>

#include "zarn/domain/DomainPolicies.h"
#include "zarn/property/ChoicePolicy.h"
#include "zarn/property/PropertyPolicies.h"

namespace {

// The static keeps one descriptor for all shape gauges. Its help text is read on the first call,
// so the help lookup has to be set by then.
const zarn::PropInfoPtr& shapeGaugeShapeInfo()
{
    static const zarn::PropInfoPtr info =
        makePropInfo(propcategory::appearance(), propHelpEntry("gauge/Shape/shape"), 0);
    return info;
}

const zarn::PropInfoPtr& shapeGaugeThicknessInfo()
{
    static const zarn::PropInfoPtr info =
        makePropInfo(propcategory::appearance(), propHelpEntry("gauge/Shape/borderThickness"), 0);
    return info;
}

zarn::ChoicePolicy<ShapeGaugeShape> shapeGaugeShapeChoices()
{
    return zarn::ChoicePolicy<ShapeGaugeShape>::translated(
        {{zarn::String(u"Rectangle"), ShapeGaugeShape::Rectangle},
         {zarn::String(u"Ellipse"), ShapeGaugeShape::Ellipse},
         {zarn::String(u"Rounded Rectangle"), ShapeGaugeShape::RoundedRectangle}},
        ShapeGaugeShape::Rectangle);
}

zarn::ChoicePolicy<ShapeGaugeThickness> shapeGaugeThicknessChoices()
{
    return zarn::ChoicePolicy<ShapeGaugeThickness>::translated(
        {{zarn::String(u"Thin"), ShapeGaugeThickness::Thin}, {zarn::String(u"Thick"), ShapeGaugeThickness::Thick}},
        ShapeGaugeThickness::Thick);
}

// The enumerators name the side the gradient runs towards, so "Left to Right" is Right and "Bottom
// to Top" is Up.
zarn::ChoicePolicy<ShapeGaugeDirection> shapeGaugeDirectionChoices()
{
    return zarn::ChoicePolicy<ShapeGaugeDirection>::translated(
        {{zarn::String(u"Left to Right"), ShapeGaugeDirection::Right},
         {zarn::String(u"Right to Left"), ShapeGaugeDirection::Left},
         {zarn::String(u"Bottom to Top"), ShapeGaugeDirection::Up},
         {zarn::String(u"Top to Bottom"), ShapeGaugeDirection::Down}},
        ShapeGaugeDirection::Right);
}

} // namespace

ShapeGauge::ShapeGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item) : Gauge(model, std::move(item), kTypeCode) {}

// The suffix goes between the stem and the extension: "-off" gives "gauge-shape-off.png".
std::string ShapeGauge::iconName(const zarn::String& suffix) const
{
    return "gauge-shape" + zarn::toUtf8(std::u16string_view(suffix)) + ".png";
}

zarn::String ShapeGauge::inputName() const
{
    return zarn::String(shape_.value == ShapeGaugeShape::Ellipse ? u"Ellipse" : u"Rectangle");
}

void ShapeGauge::initNew(const GaugeRect& rect)
{
    // Placement comes before the colours, since resetDefaults overwrites line_ and fill_ with the
    // page's colours and anything set before a reset would be lost.
    placeNewShape(*this, rect);
    setLineColour(zarn::Rgba{51, 51, 51, 255});
    setFillColour(zarn::Rgba{51, 255, 51, 255});
}

void ShapeGauge::resetDefaults()
{
    const ScreenPage* page = model() ? model()->page() : nullptr;
    if (!page)
        return;
    line_.value = line_.defaultValue = page->defaultLineColour();
    fill_.value = fill_.defaultValue = page->defaultFillColour();
}

void ShapeGauge::loadFromSetup()
{
    // The reset comes before the stored values are read; run after them, it would wipe the loaded
    // line and fill colours.
    resetDefaults();
    loadName();
    loadPosition();
    loadSize();
    if (!item())
        return;
    const SetupItem& stored = *item();
    line_.load(stored);
    fill_.load(stored);
    shape_.load(stored);
    thickness_.load(stored);
    radius_.load(stored);
    gradient_.load(stored);
    direction_.load(stored);
    gradientStart_.load(stored);
    gradientEnd_.load(stored);
}

void ShapeGauge::addToSetup(const GaugeRect& rect)
{
    resetDefaults();
    storeTypeAndName();
    setPosition(rect.origin());
    place(rect);
    if (!item())
        return;
    SetupItem& stored = *item();
    // The cast keeps the low 16 bits, so a gauge at x = -5 is stored as 65531.
    stored.insertValueT<uint16_t>(VID_POSX, static_cast<uint16_t>(x().value));
    stored.insertValueT<uint16_t>(VID_POSY, static_cast<uint16_t>(y().value));
    stored.insertValueT<uint16_t>(VID_SIZEX, static_cast<uint16_t>(width().value));
    stored.insertValueT<uint16_t>(VID_SIZEY, static_cast<uint16_t>(height().value));
    // A member that loadFromSetup reads has to be written here and listed in showsStoredValues
    // too, or a stored gauge comes back different or a difference goes undetected.
    line_.insert(stored, line_.value);
    fill_.insert(stored, fill_.value);
    shape_.insert(stored, shape_.value);
    thickness_.insert(stored, thickness_.value);
    radius_.insert(stored, radius_.value);
    gradient_.insert(stored, gradient_.value);
    direction_.insert(stored, direction_.value);
    gradientStart_.insert(stored, gradientStart_.value);
    gradientEnd_.insert(stored, gradientEnd_.value);
}

bool ShapeGauge::showsStoredValues() const
{
    if (!Gauge::showsStoredValues())
        return false;
    if (!item())
        return true;
    return membersMatchItem(*item(), line_, fill_, shape_, thickness_, radius_, gradient_, direction_, gradientStart_,
                            gradientEnd_);
}

// --- setters ---

void ShapeGauge::setShape(ShapeGaugeShape shape)
{
    if (!setup())
        return;
    SetupUndoScope scope = SetupModel::UndoScope(*setup(), "Set Shape Type");
    beginUpdate();
    try {
        shape_.set(*this, shape);
        // The member is cleared directly: setGradient(false) would find a shape other than
        // Rectangle and call setShape(Rectangle), undoing the choice just made.
        if (shape != ShapeGaugeShape::Rectangle && gradient_.value)
            gradient_.set(*this, false);
        ensureName();
    } catch (...) {
        // endUpdate has to run on a throw too, or the update opened above would stay open; the
        // scope is closed explicitly only on success.
        endUpdate();
        throw;
    }
    endUpdate();
    scope.close();
}

void ShapeGauge::setGradient(bool gradient)
{
    if (!setup())
        return;
    SetupUndoScope scope = SetupModel::UndoScope(*setup(), gradient ? "Enable Gradient Fill" : "Disable Gradient Fill");
    beginUpdate();
    try {
        // The gradient is set first, then the shape. Enabling it on an ellipse sets gradient_ to
        // true and calls setShape(Rectangle), which leaves gradient_ alone because the new shape
        // is Rectangle. That call opens its own update and undo scope inside these.
        gradient_.set(*this, gradient);
        if (shape_.value != ShapeGaugeShape::Rectangle)
            setShape(ShapeGaugeShape::Rectangle);
    } catch (...) {
        endUpdate();
        throw;
    }
    endUpdate();
    scope.close();
}

void ShapeGauge::setLineColour(const zarn::Rgba& colour)
{
    line_.set(*this, colour);
}

void ShapeGauge::setFillColour(const zarn::Rgba& colour)
{
    fill_.set(*this, colour);
}

void ShapeGauge::setThickness(ShapeGaugeThickness thickness)
{
    thickness_.set(*this, thickness);
}

void ShapeGauge::setCornerRadius(int16_t radius)
{
    radius_.set(*this, radius);
}

void ShapeGauge::setGradientDirection(ShapeGaugeDirection direction)
{
    direction_.set(*this, direction);
}

void ShapeGauge::setGradientStart(const zarn::Rgba& colour)
{
    gradientStart_.set(*this, colour);
}

void ShapeGauge::setGradientEnd(const zarn::Rgba& colour)
{
    gradientEnd_.set(*this, colour);
}

// --- drawing ---

void ShapeGauge::render(GaugeRenderer& renderer)
{
    const GaugeSize s = size();
    const GaugeRect r{0, 0, s.width, s.height};
    renderer.setLineColour(line_.value, thickness_.value != ShapeGaugeThickness::Thin ? 3.0 : 1.0);
    if (shape_.value == ShapeGaugeShape::RoundedRectangle) {
        renderer.setFillColour(fill_.value);
        renderer.drawRoundedRectangle(r, static_cast<uint16_t>(radius_.value));
        return;
    }
    // The shape is tested as well as the flag, because a loaded item may hold a gradient flag
    // together with an ellipse, which then gets the plain fill. The outline is drawn after the
    // gradient, which could otherwise cover it.
    if (shape_.value == ShapeGaugeShape::Rectangle && gradient_.value) {
        renderer.gradientFill(r, gradientStart_.value, gradientEnd_.value, static_cast<int>(direction_.value));
        renderer.drawRectangleOutline(r);
        return;
    }
    renderer.setFillColour(fill_.value);
    if (shape_.value == ShapeGaugeShape::Ellipse)
        renderer.drawEllipse(r);
    else
        renderer.drawRectangle(r);
}

// --- properties ---

void ShapeGauge::defineProperties(MultiProperties& set)
{
    addNameProperty(set);
    addPositionProperties(set);
    addSizeProperties(set);
    const zarn::ColourPropertyPolicy colour;
    addVidProperty(set, line_, colour, propinfo::gauge::lineColour());
    addVidProperty(set, fill_, colour, propinfo::gauge::fillColour());
    // Shape and gradient use accessors so that edits pass through setShape and setGradient; bound
    // straight to their members, an edit could leave a gradient on an ellipse.
    set.addAccessorProperty([this] { return shape_.value; }, [this](const ShapeGaugeShape& v) { setShape(v); },
                            shapeGaugeShapeChoices(), shapeGaugeShapeInfo());
    zarn::BoundedIntPolicy radius;
    radius.minimum = 0;
    radius.maximum = 65535;
    // The radius is held as int16_t but read as unsigned: 40000 is kept as -25536, and the cast to
    // uint16_t turns it back into 40000. render makes the same cast.
    set.addAccessorProperty([this] { return static_cast<int>(static_cast<uint16_t>(radius_.value)); },
                            [this](const int& v) { setCornerRadius(static_cast<int16_t>(v)); }, radius,
                            propinfo::gauge::cornerRadius());
    addVidProperty(set, thickness_, shapeGaugeThicknessChoices(), shapeGaugeThicknessInfo());
    set.addAccessorProperty([this] { return gradient_.value; }, [this](const bool& v) { setGradient(v); },
                            zarn::BoolPropertyPolicy{}, propinfo::gauge::gradientFillEnable());
    addVidProperty(set, direction_, shapeGaugeDirectionChoices(), propinfo::gauge::gradientDirection());
    addVidProperty(set, gradientStart_, colour, propinfo::gauge::gradientStartColour());
    addVidProperty(set, gradientEnd_, colour, propinfo::gauge::gradientEndColour());
}
