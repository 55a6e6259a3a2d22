/*
 * Shows the properties of the selected CAN signals and writes edits back to their setup.
 * defineShared builds a set of properties that read and write through one shared signal; for
 * several signals, fillProperties builds a set for each and merges them. setSignals takes the
 * cheapest way that fits: refresh the editors for the same signals, point the shared signal at
 * another one, or rebuild everything. Editors are registered by property type, and each follows
 * its property's changes and writes the user's input back. The form stays empty for an OBDII port
 * or when a selected signal is protected.
 */
#include <can/view/CanSignalPropertyForm.h>

#include <can/records/CanMultiplexPropertyPolicy.h>
#include <can/view/CanMultiplexSpinBox.h>
#include <can/view/CanSignalAliases.h>
#include <can/view/CanSignalsModelTraitsBase.h>

#include <setup/document/SetupModel.h>

#include <qmr/units/UnitSelector.h>

#include "zarn/base/Format.h"
#include "zarn/domain/DomainPolicies.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/gui/wx/properties/EditorBinding.h"
#include "zarn/gui/wx/properties/PolicyEditors.h"
#include "zarn/property/PropertyBase2.h"
#include "zarn/property/PropertyEditorRegistry.h"
#include "zarn/property/PropertyMerger.h"
#include "zarn/property/PropertyPolicies.h"
#include "zarn/property/UndoPropertyPolicy.h"

#include <algorithm>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

namespace can {

namespace gw = zarn::gui::wx;
using zarn::String;

// Named: the unity build puts this file beside others with helpers of their own.
namespace signalform {

// Used both to create the properties and to register their editors. The two must name the same
// type, because the editor builders cast to it without a check.
template <typename T, typename Policy>
using SignalProperty = zarn::PropertyBase2<zarn::IntToType<1>, T, zarn::UndoPropertyPolicy<Policy>>;

String translated(const char16_t* text)
{
    return zarn::translate(text).str();
}

// One property of the form over the signal it shares with the others: the
// getter reads, the setter writes unless the signal is predefined. The form
// may point the shared signal at another signal of the same setup.
class PropertyBuilder {
public:
    // The model is held by reference and must outlive the builder. The properties hold their own
    // shared pointer to the signal, so they do not need the builder once they are made.
    PropertyBuilder(std::shared_ptr<CanSetupSignal> signal, zarn::PropertyModel& model, SetupModel* setup)
        : signal_(std::move(signal)), model_(model), setup_(setup)
    {
        category_ = model.category(String(u"signal"), translated(u"Signal Properties"));
    }

    template <typename T, typename Policy, typename Read, typename Write>
    void add(const char16_t* key, const char16_t* label, const String& description, Policy policy, Read read,
             Write write)
    {
        // The policy came in by value, so this changes only the copy that goes into the property.
        policy.editorStyle = zarn::kEditorBorderNone;
        // Nothing is cached: each read goes through the shared signal, so assigning another signal
        // to it makes the same property show that one.
        auto getter = [signal = signal_, read]() -> T { return read(*signal); };
        auto setter = [signal = signal_, write](const T& value) {
            // A predefined signal drops the write silently, and the stored value stays as it is.
            if (signal->isPredefined())
                return;
            // setSignals may assign another signal to the shared object while a write is under
            // way. The local copy keeps the write on the signal it began with.
            CanSetupSignal target = *signal;
            write(target, value);
        };
        using Accessor = zarn::PropertyAccessor<decltype(getter), decltype(setter)>;
        using Instance = zarn::Property2<SignalProperty<T, Policy>, Accessor>;
        zarn::PropertyPtr property(new Instance(zarn::makePropertyDescription(String(key), translated(label), description),
                                                zarn::UndoPropertyPolicy<Policy>(policy, setup_),
                                                Accessor{std::move(getter), std::move(setter)}));
        model_.addProperty(property, category_);
    }

private:
    std::shared_ptr<CanSetupSignal> signal_;
    zarn::PropertyModel& model_;
    SetupModel* setup_;
    zarn::Property* category_ = nullptr;
};

String tipOf(int column)
{
    // The tip comes from the signal table's column of the same meaning, so both places explain a
    // field in the same words.
    return gw::helpId(CanSignalsModelTraitsBase::columnKey(column)).tip;
}

template <typename Policy>
Policy saved(Policy policy, int mode)
{
    // Works on a copy and hands it back, so a policy can be created and given its save mode inside
    // a single argument.
    policy.saveMode = mode;
    return policy;
}

// --- editors of the value kinds the core registers none for ---

// The value through show, or the mixed look while the signals differ.
template <typename P, typename Control, typename Show>
void showValue(P& property, Control& control, const Show& show)
{
    if (property.hasSingleValue())
        show(control, property.value());
    else
        control.showMultiple();
}

// The editor shows now and after every value the property announces.
template <typename P, typename Control, typename Show>
void followProperty(P& property, Control* control, Show show)
{
    showValue(property, *control, show);
    // Property and editor can disappear in either order, so the callback holds guarded pointers
    // and does nothing once one of them is gone or the property has expired.
    zarn::GuardedPtr<P> handle(&property);
    zarn::GuardedPtr<Control> guarded(control);
    property.valueChanged.connect(control, [handle, guarded, show] {
        P* p = handle.get();
        Control* c = guarded.get();
        if (p != nullptr && c != nullptr && !p->isExpired())
            showValue(*p, *c, show);
    });
}

template <typename P>
wxWindow* buildCanIdEditor(zarn::Model*, zarn::Property& property, wxWindow* parent, long style)
{
    // The cast is unchecked. It holds because registerEditors registers each builder under the
    // same type P that it is instantiated with.
    auto& typed = static_cast<P&>(property);
    gw::CanIdEdit* edit = gw::bindCanIdEdit(&typed, parent, typed.value(), style);
    followProperty(typed, edit, [](gw::CanIdEdit& c, const zarn::CanId& id) { c.setValue(id); });
    return edit;
}

template <typename P>
wxWindow* buildUnitsEditor(zarn::Model*, zarn::Property& property, wxWindow* parent, long style)
{
    auto& typed = static_cast<P&>(property);
    auto* selector = new qmr::UnitSelector(parent, style, typed.value());
    // The unit system is null when the signal's item belongs to no setup, and the selector is then
    // given no unit tables here.
    if (const auto& system = typed.policy().unitSystem)
        selector->setUnits(*system);
    // Shown again once the tables name it.
    followProperty(typed, selector,
                   [](qmr::UnitSelector& c, const zarn::units::UnitID& unit) { c.showUnits(unit); });
    // followProperty covers the way from property to selector; this connection covers the way
    // back. The guard matters because the selector may outlive the property.
    zarn::GuardedPtr<P> handle(&typed);
    selector->unitsChanged.connect(selector,
                                   [handle](const zarn::units::UnitID& unit) { gw::writeEditedValue(handle, unit); });
    return selector;
}

// The message layout follows a role the editor wrote.
template <typename P>
wxWindow* buildMultiplexEditor(zarn::Model*, zarn::Property& property, wxWindow* parent, long style)
{
    auto& typed = static_cast<P&>(property);
    auto* box = new CanMultiplexSpinBox(parent, style);
    followProperty(typed, box, [](CanMultiplexSpinBox& c, const CanMultiplexor& role) { c.setValue(role); });
    zarn::GuardedPtr<P> handle(&typed);
    box->valueChanged.connect(box, [handle](const CanMultiplexor& value) {
        P* p = handle.get();
        if (p == nullptr)
            return;
        // Read before the write, since whatever the write sets off may replace the properties, and
        // p with them.
        CanSignalAliases* aliases = p->policy().aliases;
        // The write comes first in the condition, and the message layout is invalidated only when
        // it reports success. aliases may be null when the form is used without them.
        if (gw::writeEditedValue(handle, value) && aliases != nullptr)
            aliases->invalidateMessageLayout();
    });
    return box;
}

} // namespace signalform


// Editors are registered before the form gets its model, so a builder is known by the time a
// property needs one. The model is still empty here; setSignals fills it.
CanSignalPropertyForm::CanSignalPropertyForm(wxWindow* parent) : PropertyForm(parent)
{
    registerEditors();
    setModel(&properties_);
}

CanSignalPropertyForm::~CanSignalPropertyForm()
{
    // Members are destroyed before the base class, so the form has to let go of properties_ while
    // it still exists.
    setModel(nullptr);
}

void CanSignalPropertyForm::registerEditors()
{
    gw::registerCorePolicyEditors();
    gw::registerPolicyEditor<uint8_t, zarn::ChoicePolicy<uint8_t>>();
    gw::registerPolicyEditor<zarn::CanEndian, zarn::ChoicePolicy<zarn::CanEndian>>();
    using CanIdProperty = signalform::SignalProperty<zarn::CanId, zarn::CanIdPropertyPolicy>;
    using UnitsProperty = signalform::SignalProperty<zarn::units::UnitID, zarn::UnitsPropertyPolicy>;
    using MultiplexProperty = signalform::SignalProperty<CanMultiplexor, CanMultiplexPropertyPolicy>;
    // These three value kinds need builders of their own. Each typeid must match the type named in
    // the builder beside it.
    zarn::registerPropertyEditor(typeid(CanIdProperty), &signalform::buildCanIdEditor<CanIdProperty>);
    zarn::registerPropertyEditor(typeid(UnitsProperty), &signalform::buildUnitsEditor<UnitsProperty>);
    zarn::registerPropertyEditor(typeid(MultiplexProperty), &signalform::buildMultiplexEditor<MultiplexProperty>);
}

void CanSignalPropertyForm::defineProperties(const CanSetupSignal& signal, zarn::PropertyModel& model,
                                             CanSignalAliases* aliases)
{
    // Makes a private copy, so these properties stay on this signal even when setSignals later
    // points single_ at another one.
    defineShared(std::make_shared<CanSetupSignal>(signal), model, aliases);
}

void CanSignalPropertyForm::defineShared(const std::shared_ptr<CanSetupSignal>& signal, zarn::PropertyModel& model,
                                         CanSignalAliases* aliases)
{
    // Without a channel item there is nothing to edit and no setup to reach, so the model is left
    // without properties.
    if (!signal->channelItem())
        return;
    // May be null even though the item exists, which is why the unit system below is looked up
    // conditionally.
    SetupModel* setup = signal->channelItem()->setup();
    using T = CanSignalsModelTraitsBase;
    using S = CanSetupSignal;
    signalform::PropertyBuilder b(signal, model, setup);

    b.add<String>(u"name", u"Name", signalform::tipOf(T::kName), signalform::saved(zarn::StringPropertyPolicy(), 1),
                  [](const S& s) { return s.name(); }, [](S& s, const String& v) { s.setName(v); });
    b.add<zarn::CanId>(u"can_id", u"CAN ID", signalform::tipOf(T::kId), signalform::saved(zarn::CanIdPropertyPolicy(), 0),
                       [](const S& s) { return s.canId(); }, [](S& s, const zarn::CanId& v) { s.setCanId(v); });
    b.add<uint16_t>(u"start_bit", u"Start Bit", signalform::tipOf(T::kStartBit), signalform::saved(zarn::UnsignedIntPolicy(), 0),
                    [](const S& s) { return s.bitOffset(); }, [](S& s, const uint16_t& v) { s.setBitOffset(v); });
    b.add<uint16_t>(u"length", u"Bit Length", signalform::tipOf(T::kLength), signalform::saved(zarn::UnsignedIntPolicy(), 0),
                    [](const S& s) { return s.bitLength(); }, [](S& s, const uint16_t& v) { s.setBitLength(v); });
    // The choices come from the signal table's traits, so form and table offer the same list.
    b.add<uint8_t>(u"value_type", u"Value Type", signalform::tipOf(T::kDataType), signalform::saved(T::dataTypeChoices(), 2),
                   [](const S& s) { return s.dataType(); }, [](S& s, const uint8_t& v) { s.setDataType(v); });
    b.add<zarn::CanEndian>(u"byte_order", u"Byte Order", signalform::tipOf(T::kEndian), signalform::saved(T::endianChoices(), 0),
                           [](const S& s) { return s.byteOrder(); },
                           [](S& s, const zarn::CanEndian& v) { s.setByteOrder(v); });
    // Filled in by hand instead of through saved, because it also carries the aliases that
    // buildMultiplexEditor reads back from the policy.
    CanMultiplexPropertyPolicy multiplex;
    multiplex.saveMode = 0;
    multiplex.aliases = aliases;
    // Mode and index are passed in one call, so a role is changed as a whole and not one half at a
    // time.
    b.add<CanMultiplexor>(u"multiplex", u"Multiplexor", signalform::tipOf(T::kMultiplex), multiplex,
                          [](const S& s) { return s.multiplexor(); },
                          [](S& s, const CanMultiplexor& v) { s.setMultiplexMode(v.mode, v.index); });
    b.add<double>(u"scalar", u"Multiplier", signalform::tipOf(T::kScalar), signalform::saved(zarn::RealPropertyPolicy(), 0),
                  [](const S& s) { return s.multiplier(); }, [](S& s, const double& v) { s.setMultiplier(v); });
    b.add<double>(u"offset", u"Offset", signalform::tipOf(T::kOffset), signalform::saved(zarn::RealPropertyPolicy(), 0),
                  [](const S& s) { return s.offset(); }, [](S& s, const double& v) { s.setOffset(v); });
    b.add<bool>(u"reciprocal", u"Reciprocal", signalform::tipOf(T::kReciprocal), signalform::saved(zarn::BoolPropertyPolicy(), 0),
                [](const S& s) { return s.readItemReciprocal(); }, [](S& s, const bool& v) { s.setReciprocal(v); });
    zarn::UnitsPropertyPolicy units;
    units.saveMode = 0;
    units.unitSystem = setup != nullptr ? setup->unitSystem() : nullptr;
    b.add<zarn::units::UnitID>(u"base_units", u"Base Units", signalform::tipOf(T::kUnits), units,
                               [](const S& s) { return s.units(); },
                               [](S& s, const zarn::units::UnitID& v) { s.setUnits(v); });
    // Text that is no number writes nothing; the row shows the stored value again.
    b.add<String>(u"initial_value", u"Initial Value", signalform::tipOf(T::kInitialValue),
                  signalform::saved(zarn::StringPropertyPolicy(), 1), [](const S& s) { return s.initialValueText(); },
                  [](S& s, const String& v) { s.setInitialValueText(v); });
    // This tip is written out here, while the other properties take theirs from a table column.
    b.add<String>(u"comment", u"Comment", signalform::translated(u"Notes / comments about this signal"),
                  signalform::saved(zarn::StringPropertyPolicy(), 1), [](const S& s) { return s.comment(); },
                  [](S& s, const String& v) { s.setComment(v); });
}

std::vector<CanSetupSignal> CanSignalPropertyForm::fillProperties(std::vector<CanSetupSignal> signals,
                                                                  CanSignalAliases* aliases, bool obdiiPort,
                                                                  zarn::PropertyModel& model)
{
    // Cleared before the checks, so a refused selection leaves an empty model and not the previous
    // rows. The return value lists the signals the model now edits.
    model.clear();
    if (obdiiPort || signals.empty())
        return {};
    // One protected signal blocks the whole selection: with three signals of which one is
    // protected, nothing can be edited.
    for (const CanSetupSignal& signal : signals)
        if (signal.isProtected())
            return {};
    // A single signal needs no merging and gets its properties directly in the model.
    if (signals.size() == 1) {
        defineProperties(signals.front(), model, aliases);
        return signals;
    }
    zarn::PropertyMerger merger;
    for (const CanSetupSignal& signal : signals) {
        // Each signal gets a full set of properties in a model that lives only for this pass; the
        // merger combines the sets afterwards.
        zarn::PropertyModel single;
        defineProperties(signal, single, aliases);
        merger.add(single);
    }
    merger.writeTo(model);
    return signals;
}

namespace signalform {

bool sameItems(const CanSetupSignal& a, const CanSetupSignal& b)
{
    // Compares which items the signals stand for, not their values, so a signal that was just
    // renamed still counts as the same one.
    return a.channelItem() == b.channelItem() && a.sourceItem() == b.sourceItem() && a.scalarItem() == b.scalarItem();
}

// What fillProperties would edit, without defining anything.
std::vector<CanSetupSignal> edited(std::vector<CanSetupSignal> signals, bool obdiiPort)
{
    // These tests must stay in step with fillProperties, or setSignals would compare the new
    // selection with something other than what the form really edits.
    if (obdiiPort)
        return {};
    for (const CanSetupSignal& signal : signals)
        if (signal.isProtected())
            return {};
    return signals;
}

bool sameSetup(const CanSetupSignal& a, const CanSetupSignal& b)
{
    // Two signals without channel items do not count as sharing a setup.
    return a.channelItem() && b.channelItem() && a.channelItem()->setup() == b.channelItem()->setup();
}

} // namespace signalform

void CanSignalPropertyForm::setSignals(std::vector<CanSetupSignal> signals, CanSignalAliases* aliases, bool obdiiPort)
{
    // Filtered first, so that the comparisons below set the signals the form would edit against
    // the ones it edits now.
    std::vector<CanSetupSignal> wanted = signalform::edited(std::move(signals), obdiiPort);
    // The first call always builds. Changed aliases force a rebuild too, because the multiplexor
    // property keeps the pointer it was created with.
    if (built_ && aliases == aliases_) {
        // The same signals again (a refresh after an edit re-selects them):
        // the properties read the store live, so the editors show it again.
        if (std::equal(signals_.begin(), signals_.end(), wanted.begin(), wanted.end(), signalform::sameItems)) {
            // std::equal with four iterators also compares the lengths, so this is reached only
            // for the same signals in the same order, or when both lists are empty.
            refreshValues();
            return;
        }
        // One signal after another of the same setup: the same rows over the
        // new signal. Not while an editor has the focus, whose unfinished
        // text belongs to the signal it was opened on.
        if (single_ && signals_.size() == 1 && wanted.size() == 1 && signalform::sameSetup(signals_.front(), wanted.front()) &&
            !hasFocusedEditor()) {
            *single_ = wanted.front();
            // The assignment above changed the object that the property getters share. signals_
            // has to follow, or the next call would compare with the signal shown before.
            signals_ = std::move(wanted);
            refreshValues();
            return;
        }
    }
    // The form is taken off the model first, so its editors do not work on properties that are
    // being cleared.
    setModel(nullptr);
    single_.reset();
    properties_.clear();
    // Protected signals and OBDII ports were filtered out above, so this path can skip
    // fillProperties. Keeping single_ lets the next call swap the signal instead of rebuilding.
    if (wanted.size() == 1 && wanted.front().channelItem()) {
        single_ = std::make_shared<CanSetupSignal>(wanted.front());
        defineShared(single_, properties_, aliases);
        signals_ = std::move(wanted);
    } else {
        // For several signals, or none, single_ stays null, so a different selection next time
        // leads to a full rebuild.
        signals_ = fillProperties(std::move(wanted), aliases, obdiiPort, properties_);
    }
    aliases_ = aliases;
    built_ = true;
    // Attached last, when the properties are complete, so the form builds its rows from the
    // finished set.
    setModel(&properties_);
}

bool CanSignalPropertyForm::hasFocusedEditor() const
{
    // The focus usually sits on a control inside an editor, so the parents are followed upward
    // until this form is met or none are left.
    for (const wxWindow* focus = wxWindow::FindFocus(); focus != nullptr; focus = focus->GetParent())
        if (focus == this)
            return true;
    return false;
}

void CanSignalPropertyForm::clearSignals()
{
    // Null aliases differ from any that were set, so the form is rebuilt empty and lets go of the
    // old pointer.
    setSignals({}, nullptr);
}

} // namespace can
