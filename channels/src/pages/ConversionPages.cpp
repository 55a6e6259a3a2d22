/*
 * Tells ChannelEditor how to create the editor page for each of 21 channel sensor types.
 * registerConversionPages() hands over one factory per type, and a factory builds its page when it
 * is called with a parent window. Registration itself creates no page. It has to run before an
 * editor needs one of these factories.
 */
#include <channels/pages/ConversionPages.h>

#include <channels/pages/ChannelEditor.h>
#include <channels/pages/ChannelEditorPageAudioControl.h>
#include <channels/pages/ChannelEditorPageCase.h>
#include <channels/pages/ChannelEditorPageCounter.h>
#include <channels/pages/ChannelEditorPageEcuText.h>
#include <channels/pages/ChannelEditorPageFilter.h>
#include <channels/pages/ChannelEditorPageFreeze.h>
#include <channels/pages/ChannelEditorPageLibrary.h>
#include <channels/pages/ChannelEditorPageLinear.h>
#include <channels/pages/ChannelEditorPageMath.h>
#include <channels/pages/ChannelEditorPageNonLinear.h>
#include <channels/pages/ChannelEditorPageOnChange.h>
#include <channels/pages/ChannelEditorPageSimpleValue.h>
#include <channels/pages/ChannelEditorPageText.h>
#include <channels/pages/ChannelEditorPageToggle.h>
#include <channels/pages/ChannelEditorPageTwoInputs.h>

namespace channels {

namespace {

// Page must convert to ChannelEditorPage* and have a constructor that accepts a wxWindow*;
// otherwise the instantiation does not compile.
template <class Page>
ChannelEditor::PageFactory factoryOf()
{
    // The lambda captures nothing, so the factory can be stored and called any number of times;
    // each call makes a new page. The explicit return type turns the Page pointer into the base
    // pointer that callers of the factory get.
    return [](wxWindow* parent) -> ChannelEditorPage* { return new Page(parent); };
}

} // namespace

// The types are those of the table behind channelSensorTypeTid(), with one call each, so no call
// replaces the factory of another. A type left out here would get no factory from this function.
void registerConversionPages()
{
    using Type = ChannelSensorType;
    ChannelEditor::setPageFactory(Type::Linear, factoryOf<ChannelEditorPageLinear>());
    ChannelEditor::setPageFactory(Type::Function, factoryOf<ChannelEditorPageNonLinear>());
    ChannelEditor::setPageFactory(Type::SensorLibrary, factoryOf<ChannelEditorPageLibrary>());
    ChannelEditor::setPageFactory(Type::Text, factoryOf<ChannelEditorPageText>());
    ChannelEditor::setPageFactory(Type::Filter, factoryOf<ChannelEditorPageFilter>());
    ChannelEditor::setPageFactory(Type::Bitmask, factoryOf<ChannelEditorPageBitmask>());
    ChannelEditor::setPageFactory(Type::Differentiator, factoryOf<ChannelEditorPageDifferential>());
    ChannelEditor::setPageFactory(Type::Maths, factoryOf<ChannelEditorPageMath>());
    ChannelEditor::setPageFactory(Type::Eta, factoryOf<ChannelEditorPageETA>());
    ChannelEditor::setPageFactory(Type::If, factoryOf<ChannelEditorPageIf>());
    ChannelEditor::setPageFactory(Type::Case, factoryOf<ChannelEditorPageCase>());
    ChannelEditor::setPageFactory(Type::Integrator, factoryOf<ChannelEditorPageIntegrator>());
    ChannelEditor::setPageFactory(Type::OnChange, factoryOf<ChannelEditorPageOnChange>());
    ChannelEditor::setPageFactory(Type::EcuText, factoryOf<ChannelEditorPageEcuText>());
    ChannelEditor::setPageFactory(Type::AudioControl, factoryOf<ChannelEditorPageAudioControl>());
    ChannelEditor::setPageFactory(Type::Toggle, factoryOf<ChannelEditorPageToggle>());
    ChannelEditor::setPageFactory(Type::Freeze, factoryOf<ChannelEditorPageFreeze>());
    ChannelEditor::setPageFactory(Type::CalibrationFactor, factoryOf<ChannelEditorPageCalibrationFactor>());
    ChannelEditor::setPageFactory(Type::DistanceCountdown, factoryOf<ChannelEditorPageDistanceCountdown>());
    ChannelEditor::setPageFactory(Type::DistanceTrip, factoryOf<ChannelEditorPageDistanceTrip>());
    ChannelEditor::setPageFactory(Type::Fuel, factoryOf<ChannelEditorPageFuel>());
}

} // namespace channels
