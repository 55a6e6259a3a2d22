/*
 * Builds the columns of the CAN signal grid, each a Column filled with callbacks that read, colour
 * and edit a CanSetupSignal. rebuildColumns picks the set for a port mode and appendColumn runs
 * one builder per column. A builder calls declare first, then sets its own callbacks, and ends
 * with addColour, which needs the id that declare stored. The callbacks run later, and many
 * capture this to read the shared aliases, canIdFlags and placeholder at that moment, so the
 * traits object has to outlive its columns. An editor callback that returns null offers no editor
 * for the cell.
 */
#include <can/view/CanSignalsModelTraitsBase.h>

#include <can/records/CanEnumTexts.h>
#include <can/records/CanMultiplexTooltip.h>
#include <can/view/CanMultiplexSpinBox.h>
#include <can/view/CanSignalAliases.h>

#include <channels/filters/ChannelFilterListPicker.h>
#include <channels/pages/ChannelScalingPicker.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>

#include <qmr/units/UnitsCellEditor.h>

#include <wx/colour.h>

#include "zarn/base/Format.h"
#include "zarn/base/ScopedFlag.h"
#include "zarn/domain/CanEndian.h"
#include "zarn/domain/CanIdText.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/VariantWx.h"
#include "zarn/gui/wx/icons/IconSourceRef.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/model/Model.h"
#include "zarn/property/ChoicePolicy.h"
#include "zarn/resource/AppObject.h"

#include <array>
#include <utility>
#include <vector>

namespace can {

namespace gw = zarn::gui::wx;
using zarn::String;
using Column = CanSignalsModelTraitsBase::Column;

namespace {

String translated(const char16_t* text)
{
    return zarn::translate(text).str();
}

// A sample of the form "header + X": the translated header and one letter more.
String headerSample(const char16_t* header)
{
    return translated(header) + String(u"X");
}

// Scalar and Offset both format through here, so the two columns keep one number style.
String numberText(double value)
{
    return String::number(value, 'g', -1);
}

// Check cells read an integer, 1 for checked and 0 for clear, while their write callbacks take the
// new state through toBool.
zarn::Variant checkState(bool on)
{
    return zarn::Variant(on ? 1 : 0);
}

// Names the columns that addColour greys when the signal's channel is no scalar sensor. A further
// scaling column has to be listed here, or its cells keep the normal colour for such channels.
bool isScalingColumn(int id)
{
    return id == CanSignalsModelTraitsBase::kScalar || id == CanSignalsModelTraitsBase::kOffset ||
           id == CanSignalsModelTraitsBase::kReciprocal;
}

// Names the columns that get the alias background in addColour. Their builders also use aliasText
// as the tooltip, so a tinted cell can say which aliases it has; keep the two in step.
bool isLayoutTintColumn(int id)
{
    return id == CanSignalsModelTraitsBase::kId || id == CanSignalsModelTraitsBase::kStartBit ||
           id == CanSignalsModelTraitsBase::kLength;
}

// A column's drop-down: the named choices in the column's order, narrowed to the stored type.
template <typename V, size_t N>
zarn::ChoicePolicy<V> choicesOf(const std::array<int32_t, N>& order, zarn::Choice<int32_t> (*choice)(int32_t),
                                V defaultValue)
{
    std::vector<zarn::Choice<V>> choices;
    for (int32_t value : order) {
        zarn::Choice<int32_t> entry = choice(value);
        // The cast narrows silently: with V as uint8_t a value of 300 would become 44, so the
        // entries of an order table must fit the stored type. Moving the text out of entry leaves
        // its value intact for the second initialiser.
        choices.push_back({std::move(entry.text), static_cast<V>(entry.value)});
    }
    return zarn::ChoicePolicy<V>(std::move(choices), defaultValue);
}

// The list is built on the first call and shared from then on, so its texts keep the wording
// canValueTypeChoice gave at that moment. The static is initialised once, even when two threads
// arrive together.
const zarn::ChoicePolicy<uint8_t>& dataTypeChoices()
{
    static const zarn::ChoicePolicy<uint8_t> choices =
        choicesOf<uint8_t>(kCanValueTypeOrder, &canValueTypeChoice, uint8_t{1});
    return choices;
}

// Built once like dataTypeChoices, with Motorola as the default. The choices hold zarn::CanEndian
// itself, so the editor's write callback passes the enum on without a cast.
const zarn::ChoicePolicy<zarn::CanEndian>& endianChoices()
{
    static const zarn::ChoicePolicy<zarn::CanEndian> choices =
        choicesOf<zarn::CanEndian>(kCanByteOrderOrder, &canByteOrderChoice, zarn::CanEndian::Motorola);
    return choices;
}

const zarn::ChoicePolicy<uint8_t>& requestRateChoices()
{
    static const zarn::ChoicePolicy<uint8_t> choices =
        choicesOf<uint8_t>(kObdiiRequestRateOrder, &obdiiRequestRateChoice, uint8_t{2});
    return choices;
}

// Pairs a column id with its key. The pointer refers to a string literal, which lives as long as
// the program, so nothing has to own or free it.
struct KeyEntry {
    int id;
    const char* key;
};
// The count is written by hand. Too many entries fail to compile, but too few would compile and
// leave trailing entries with id 0 and a null key, which columnKey must not turn into a string.
// Change the count together with the list.
constexpr std::array<KeyEntry, 17> kKeys{{
    {CanSignalsModelTraitsBase::kName, "CanSignalsModel/Signal"},
    {CanSignalsModelTraitsBase::kId, "CanSignalsModel/ID"},
    {CanSignalsModelTraitsBase::kStartBit, "CanSignalsModel/StartBit"},
    {CanSignalsModelTraitsBase::kLength, "CanSignalsModel/Length"},
    {CanSignalsModelTraitsBase::kDataType, "CanSignalsModel/ValueType"},
    {CanSignalsModelTraitsBase::kEndian, "CanSignalsModel/ByteOrder"},
    {CanSignalsModelTraitsBase::kMultiplex, "CanSignalsModel/Multiplex"},
    {CanSignalsModelTraitsBase::kScalar, "CanSignalsModel/Scalar"},
    {CanSignalsModelTraitsBase::kOffset, "CanSignalsModel/Offset"},
    {CanSignalsModelTraitsBase::kReciprocal, "CanSignalsModel/Reciprocal"},
    {CanSignalsModelTraitsBase::kUnits, "CanSignalsModel/BaseUnits"},
    {CanSignalsModelTraitsBase::kObdiiName, "CanSignalsModel/OBDIISignal"},
    {CanSignalsModelTraitsBase::kObdiiRate, "CanSignalsModel/OBDIIRequestRate"},
    {CanSignalsModelTraitsBase::kInitialValue, "CanSignalsModel/InitialValue"},
    {CanSignalsModelTraitsBase::kFilter, "CanSignalsModel/Filter"},
    {CanSignalsModelTraitsBase::kFD, "CanSignalsModel/CanFD"},
    {CanSignalsModelTraitsBase::kScaling, "CanSignalsModel/Conversion"},
}};

} // namespace

// Loads the icons and nothing else: no columns exist until rebuildColumns has run. After the early
// return both icons keep their default state, and the rest of the object works as usual.
CanSignalsModelTraitsBase::CanSignalsModelTraitsBase()
{
    // Without an application there are no resources to draw from.
    if (zarn::AppObject::instance() == nullptr)
        return;
    signalIcon = gw::Icon(zarn::findThemedResource(String(u"can-signal.png")));
    signalInfoIcon = gw::Icon(zarn::findThemedResource(String(u"can-signal-info.png")));
}

// Returns the key of the first entry with this id, or an empty string for an id that is not in the
// table. declare then uses that empty key for the help lookup and the header role too, so a new
// column needs its entry in kKeys.
std::string CanSignalsModelTraitsBase::columnKey(int id)
{
    for (const KeyEntry& entry : kKeys)
        if (entry.id == id)
            return entry.key;
    return {};
}

// --- declarations ---

void CanSignalsModelTraitsBase::declare(Column& column, int id, const char16_t* header, const String& sample)
{
    // The header text has to be set before the width is chosen, because the choice compares letter
    // counts after translation. For Byte Order the untranslated sample "Motorola BE" has 11
    // letters against 10 and is kept; a translated header of 14 letters would take its place.
    column.headerText = translated(header);
    column.columnId = id;
    // A sample shorter than the header would cut the header off.
    column.widthSample = sample.size() >= column.headerText.size() ? sample : column.headerText;
    const std::string key = columnKey(id);
    column.headerToolTip = gw::helpId(key).tip;
    // Captures the key by value, since the callback outlives this call. It answers kKeyRole alone,
    // with a name that does not change with the language, such as "CanSignalsModel/ValueType" for
    // the column headed Value Type; other roles get an empty variant.
    column.headerValueFn = [key](int role) {
        return role == zarn::kKeyRole ? zarn::Variant(String(key)) : zarn::Variant();
    };
}

void CanSignalsModelTraitsBase::appendColumn(void (CanSignalsModelTraitsBase::*declareColumn)(Column&))
{
    // Each builder starts from a fresh Column, so no setting carries over from the column before.
    Column column;
    (this->*declareColumn)(column);
    // The column moves to a new address here, so callbacks set by a builder must not hold a
    // reference to it; addColour copies the id into its callback instead.
    columns.push_back(std::move(column));
}

void CanSignalsModelTraitsBase::rebuildColumns(uint16_t mode)
{
    // Clearing first lets the method run again on a mode change without doubling the columns. The
    // calls below fix the display order: kCanFd gives 15 columns with FD third and Start Bit
    // fourth, another mode gives 14 with Start Bit third. Look columns up by columnId, because
    // their position depends on the mode.
    columns.clear();
    appendColumn(&CanSignalsModelTraitsBase::columnName);
    appendColumn(&CanSignalsModelTraitsBase::columnId);
    if (mode == kCanFd)
        appendColumn(&CanSignalsModelTraitsBase::columnFD);
    appendColumn(&CanSignalsModelTraitsBase::columnStartBit);
    appendColumn(&CanSignalsModelTraitsBase::columnLength);
    appendColumn(&CanSignalsModelTraitsBase::columnDataType);
    appendColumn(&CanSignalsModelTraitsBase::columnEndian);
    appendColumn(&CanSignalsModelTraitsBase::columnMultiplex);
    appendColumn(&CanSignalsModelTraitsBase::columnScaling);
    appendColumn(&CanSignalsModelTraitsBase::columnScalar);
    appendColumn(&CanSignalsModelTraitsBase::columnOffset);
    appendColumn(&CanSignalsModelTraitsBase::columnReciprocal);
    appendColumn(&CanSignalsModelTraitsBase::columnUnits);
    appendColumn(&CanSignalsModelTraitsBase::columnInitialValue);
    appendColumn(&CanSignalsModelTraitsBase::columnFilter);
}

// The aliases object is optional; without one the tooltip is empty.
String CanSignalsModelTraitsBase::aliasText(const CanSetupSignal& signal) const
{
    return aliases != nullptr ? aliases->aliasesText(signal) : String();
}

void CanSignalsModelTraitsBase::addColour(Column& column)
{
    // Read once while the column is built, so declare must already have stored the id. Otherwise
    // the scaling and tint rules below would be chosen for the wrong column.
    const int id = column.columnId;
    // A cell turns grey for a predefined signal, and in a scaling column also when the channel is
    // not a scalar sensor. A signal without a channel keeps the normal colour. The empty variant
    // means that the cell names no colour of its own.
    column.roleValueFns[zarn::kTextColourRole] = [id](const CanSetupSignal& signal) {
        // A scaling that is not the channel's conversion reads as inapplicable.
        bool grey = signal.isPredefined();
        if (!grey && isScalingColumn(id)) {
            if (const SetupChannel* channel = signal.channel())
                grey = !channel->isScalarSensor();
        }
        return grey ? gw::toVariant(gw::systemColour(gw::SystemColour::GreyText)) : zarn::Variant();
    };
    if (!isLayoutTintColumn(id))
        return;
    // The aliases pointer is looked up when the callback runs, not when the column is built, so it
    // can be set after rebuildColumns. With no aliases object, or no alias for this signal, the
    // background stays unset.
    column.roleValueFns[zarn::kBackgroundColourRole] = [this](const CanSetupSignal& signal) {
        if (aliases == nullptr || !aliases->hasAliases(signal))
            return zarn::Variant();
        return gw::toVariant(gw::blendColour(gw::systemColour(gw::SystemColour::Window), wxColour(255, 153, 0), 0.4));
    };
}

// --- the columns ---

void CanSignalsModelTraitsBase::nameColumn(Column& column, int id, const char16_t* header)
{
    // Shared by the Signal and OBDII Signal columns. The id passed in also decides the key and the
    // help text, so the two differ in more than their header.
    declare(column, id, header, translated(u"Long-ish Channel Name 12345678"));
    column.textFn = [](const CanSetupSignal& signal) { return signal.name(); };
    column.toolTipFn = [](const CanSetupSignal& signal) { return signal.description(); };
    column.hasIcon = true;
    // A signal with a non-empty comment gets signalInfoIcon, the others signalIcon. The icons are
    // read through this on each call, so the column holds no copy of them.
    column.roleValueFns[zarn::kIconRole] = [this](const CanSetupSignal& signal) {
        return gw::toVariant(signal.comment().empty() ? signalIcon : signalInfoIcon);
    };
    column.editorFn = [this](CanSetupSignal& signal, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        if (signal.isPredefined())
            return nullptr;
        // The write callback receives the row as an argument. Capturing signal by reference would
        // tie the editor to a parameter that may be gone by the time the user finishes typing.
        return createTextEdit(params, signal.name(), signal,
                              [](CanSetupSignal& row, const String& name) { row.setName(name); });
    };
    addColour(column);
}

void CanSignalsModelTraitsBase::columnName(Column& column)
{
    nameColumn(column, kName, u"Signal");
}

void CanSignalsModelTraitsBase::columnObdiiName(Column& column)
{
    nameColumn(column, kObdiiName, u"OBDII Signal");
}

void CanSignalsModelTraitsBase::columnId(Column& column)
{
    declare(column, kId, u"ID", String(u"0x00000000XXX"));
    // Protected and predefined are separate states. Protected replaces the value with placeholder,
    // while predefined alone still shows the identifier, in grey. Either one is enough to refuse
    // the editor below.
    column.textFn = [this](const CanSetupSignal& signal) {
        return signal.isProtected() ? placeholder : zarn::formatCanId(signal.canId(), canIdFlags);
    };
    column.toolTipFn = [this](const CanSetupSignal& signal) { return aliasText(signal); };
    column.editorFn = [this](CanSetupSignal& signal, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        if (signal.isProtected() || signal.isPredefined())
            return nullptr;
        return cachedCanIdEditor(signal, params);
    };
    addColour(column);
}

// Reuses one identifier editor from cell to cell. The first call creates and registers it; later
// calls with the same parent point it at the new row by replacing its slots, options and value.
// The caller gets a connected editor, or null when none could be created.
wxWindow* CanSignalsModelTraitsBase::cachedCanIdEditor(CanSetupSignal& signal,
                                                        const zarn::FieldTraitsEditorParams& params)
{
    gw::CanIdEdit::Options options;
    // Bit 0 of canIdFlags selects shifted and bit 1 decimal, so 2 gives decimal alone and 3 gives
    // both. The ID column passes the same flags to formatCanId, which ties the editor to the
    // notation of the cell.
    options.shifted = (canIdFlags & 1) != 0;
    options.decimal = (canIdFlags & 2) != 0;
    const auto write = [](CanSetupSignal& row, zarn::CanId id) { row.setCanId(id); };
    gw::CanIdEdit* kept = keptCanIdEditor_.get();
    if (kept != nullptr && kept->GetParent() == params.parent) {
        // Shown again for this row: the last row's slots go first.
        kept->valueChanged.disconnectReceiver(kept);
        kept->enterPressed.disconnectReceiver(kept);
        // Options and value are loaded while no row slots are attached, and connectCanIdEdit
        // follows afterwards. In the other order, a change signalled while loading could be
        // written to a row as if the user had typed it.
        kept->setOptions(options);
        kept->setValue(signal.canId());
        connectCanIdEdit(*kept, params, signal, write);
        kept->Show();
        kept->edit().SelectAll();
        return kept;
    }
    gw::CanIdEdit* made = createCanIdEditor(params, signal.canId(), options);
    if (made == nullptr)
        return nullptr;
    connectCanIdEdit(*made, params, signal, write);
    // A kept editor that is still alive under another parent stays the kept one; the new editor is
    // then returned without being registered. Once the kept window is gone, the guarded pointer is
    // null and the next editor made takes its place.
    if (kept == nullptr) {
        keptCanIdEditor_ = zarn::GuardedPtr<gw::CanIdEdit>(made);
        // The registered action hides the window instead of destroying it, so the next call can
        // find it again by its parent.
        reusableEditors.push_back({made, [](wxWindow* window) { window->Hide(); }});
    }
    return made;
}

void CanSignalsModelTraitsBase::columnFD(Column& column)
{
    declare(column, kFD, u"FD", headerSample(u"FD"));
    column.extraFlags = zarn::ModelFlags(zarn::ModelFlag::Checkable);
    // The empty text leaves the check box alone in the cell; its state travels through
    // kCheckStateRole.
    column.textFn = [](const CanSetupSignal&) { return String(); };
    column.bindValue(
        zarn::kCheckStateRole, [](const CanSetupSignal& signal) { return checkState(signal.isCanFd()); },
        [this](CanSetupSignal& signal, const zarn::Variant& value) {
            // Returning false reports that nothing was written. The test is needed here as well as
            // in the editors, because a check box changes its value without opening one.
            if (signal.isPredefined())
                return false;
            // Must stay a named local: an unnamed ScopedFlag would be destroyed at the end of its
            // own statement, and inUpdate would be down again before the setter runs.
            const zarn::ScopedFlag busy(inUpdate);
            signal.setMessageCanFdMode(value.toBool());
            return true;
        });
    addColour(column);
}

void CanSignalsModelTraitsBase::columnStartBit(Column& column)
{
    declare(column, kStartBit, u"Start Bit", headerSample(u"Start Bit"));
    column.textFn = [this](const CanSetupSignal& signal) {
        return signal.isProtected() ? placeholder : String::number(static_cast<long long>(signal.bitOffset()));
    };
    column.toolTipFn = [this](const CanSetupSignal& signal) { return aliasText(signal); };
    column.editorFn = [this](CanSetupSignal& signal, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        if (signal.isProtected() || signal.isPredefined())
            return nullptr;
        // Bits count from 0, so the last one is 63 in a classic frame of 8 bytes and 511 in an FD
        // frame of 64 bytes. Both limits fit the uint16_t that the write callback casts to.
        return createSpinBox(params, 0, signal.isCanFd() ? 511 : 63, signal.bitOffset(), signal,
                             [](CanSetupSignal& row, int bit) { row.setBitOffset(static_cast<uint16_t>(bit)); });
    };
    addColour(column);
}

void CanSignalsModelTraitsBase::columnLength(Column& column)
{
    declare(column, kLength, u"Length", headerSample(u"Length"));
    column.textFn = [this](const CanSetupSignal& signal) {
        return signal.isProtected() ? placeholder : String::number(static_cast<long long>(signal.bitLength()));
    };
    column.toolTipFn = [this](const CanSetupSignal& signal) { return aliasText(signal); };
    column.editorFn = [this](CanSetupSignal& signal, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        if (signal.isProtected() || signal.isPredefined())
            return nullptr;
        // A signal has at least one bit, so the range starts at 1. The upper limit of 64 holds for
        // FD messages too, unlike the start bit's limit. The box does not check start bit and
        // length against each other.
        return createSpinBox(params, 1, 64, signal.bitLength(), signal,
                             [](CanSetupSignal& row, int length) { row.setBitLength(static_cast<uint16_t>(length)); });
    };
    addColour(column);
}

void CanSignalsModelTraitsBase::columnDataType(Column& column)
{
    declare(column, kDataType, u"Value Type", String(u"Unsigned Integer"));
    column.textFn = [this](const CanSetupSignal& signal) {
        return signal.isProtected() ? placeholder : canValueTypeText(signal.dataType());
    };
    column.editorFn = [this](CanSetupSignal& signal, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        if (signal.isProtected() || signal.isPredefined())
            return nullptr;
        // The list holds uint8_t values, the type setDataType is given, so the picked value is
        // stored without conversion.
        return createChoiceBox(params, dataTypeChoices(), signal.dataType(), signal,
                               [](CanSetupSignal& row, uint8_t type) { row.setDataType(type); });
    };
    addColour(column);
}

void CanSignalsModelTraitsBase::columnEndian(Column& column)
{
    declare(column, kEndian, u"Byte Order", translated(u"Motorola BE"));
    column.textFn = [this](const CanSetupSignal& signal) {
        if (signal.isProtected())
            return placeholder;
        return canByteOrderText(static_cast<int32_t>(signal.byteOrder()));
    };
    column.editorFn = [this](CanSetupSignal& signal, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        if (signal.isProtected() || signal.isPredefined())
            return nullptr;
        return createChoiceBox(params, endianChoices(), signal.byteOrder(), signal,
                               [](CanSetupSignal& row, zarn::CanEndian order) { row.setByteOrder(order); });
    };
    addColour(column);
}

void CanSignalsModelTraitsBase::columnMultiplex(Column& column)
{
    declare(column, kMultiplex, u"Multiplex", translated(u"Multiplexor 1234"));
    column.textFn = [](const CanSetupSignal& signal) { return signal.multiplexText(); };
    column.toolTipFn = [this](const CanSetupSignal& signal) {
        if (signal.isProtected())
            return placeholder;
        return canMultiplexTooltip(signal.multiplexMode(), signal.multiplexIndex());
    };
    column.editorFn = [this](CanSetupSignal& signal, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        if (signal.isProtected() || signal.isPredefined())
            return nullptr;
        // This editor is put together by hand instead of by a create helper. The value is
        // therefore loaded before the slots are connected, and each slot has to check for itself
        // that its owner is still alive.
        auto* box = new CanMultiplexSpinBox(params.parent, wxBORDER_THEME);
        box->setValue(signal.multiplexor());
        box->edit()->SelectAll();
        // Copies the row and the slot into the callback, because both parameters of editorFn are
        // references and the box lives on after the call. Each change of value is written at once,
        // without waiting for the commit.
        box->valueChanged.connect(box, [this, slot = slotFor(params), row = signal](const CanMultiplexor& value) {
            if (!slot.ownerAlive())
                return;
            runSlot(slot, false, [&] {
                // The captured row is const inside this lambda, so the setter is called on a local
                // copy. That works because a CanSetupSignal refers to the signal and does not hold
                // its data itself.
                CanSetupSignal target = row;
                target.setMultiplexMode(value.mode, value.index);
                if (aliases != nullptr)
                    aliases->invalidateMessageLayout();
            });
        });
        // Ends the edit and stores nothing, as the slot above has already written the value.
        box->committed.connect(box, [this, slot = slotFor(params)](const zarn::Variant&) {
            if (slot.ownerAlive())
                completeEdit(slot.params, true);
        });
        return box;
    };
    addColour(column);
}

void CanSignalsModelTraitsBase::columnScaling(Column& column)
{
    declare(column, kScaling, u"Conversion", String(u"Function Table XXX"));
    column.textFn = [this](const CanSetupSignal& signal) {
        if (signal.isProtected())
            return placeholder;
        return channels::ChannelScalingPicker::conversionText(zarn::GuardedPtr<Channel>(signal.channel()));
    };
    column.editorFn = [](CanSetupSignal& signal, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        if (signal.isProtected() || signal.isPredefined())
            return nullptr;
        // No write callback is passed: the picker receives the channel itself, through a guarded
        // pointer. The column therefore has no setter of its own.
        return new channels::ChannelScalingPicker(params.parent, zarn::GuardedPtr<Channel>(signal.channel()),
                                                  translated(u"CAN Signal Conversion"));
    };
    addColour(column);
}

void CanSignalsModelTraitsBase::columnScalar(Column& column)
{
    declare(column, kScalar, u"Scalar", String(u"99999999"));
    column.textFn = [](const CanSetupSignal& signal) { return numberText(signal.multiplier()); };
    // Grey does not mean locked in this column. A channel that is no scalar sensor greys the cell,
    // but the editor still opens; a predefined signal alone refuses it. Offset follows the same
    // rule.
    column.editorFn = [this](CanSetupSignal& signal, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        if (signal.isPredefined())
            return nullptr;
        return createDoubleEdit(params, signal.multiplier(), signal,
                                [](CanSetupSignal& row, double value) { row.setMultiplier(value); });
    };
    addColour(column);
}

void CanSignalsModelTraitsBase::columnOffset(Column& column)
{
    declare(column, kOffset, u"Offset", String(u"99999999"));
    column.textFn = [](const CanSetupSignal& signal) { return numberText(signal.offset()); };
    column.editorFn = [this](CanSetupSignal& signal, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        if (signal.isPredefined())
            return nullptr;
        return createDoubleEdit(params, signal.offset(), signal,
                                [](CanSetupSignal& row, double value) { row.setOffset(value); });
    };
    addColour(column);
}

void CanSignalsModelTraitsBase::columnReciprocal(Column& column)
{
    declare(column, kReciprocal, u"Reciprocal", headerSample(u"Reciprocal"));
    column.extraFlags = zarn::ModelFlags(zarn::ModelFlag::Checkable);
    column.textFn = [](const CanSetupSignal&) { return String(); };
    column.bindValue(
        zarn::kCheckStateRole, [](const CanSetupSignal& signal) { return checkState(signal.readItemReciprocal()); },
        [this](CanSetupSignal& signal, const zarn::Variant& value) {
            if (signal.isPredefined())
                return false;
            const zarn::ScopedFlag busy(inUpdate);
            signal.setReciprocal(value.toBool());
            return true;
        });
    addColour(column);
}

void CanSignalsModelTraitsBase::columnUnits(Column& column)
{
    declare(column, kUnits, u"Base Units", String(u"aaaaaaa:bbbbbb"));
    column.textFn = [](const CanSetupSignal& signal) { return signal.unitsDisplay(); };
    column.editorFn = [this](CanSetupSignal& signal, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        // Units need three links in a row: channel item, setup and unit system. Each step passes a
        // null on, so a break anywhere ends in a null system and no editor. The local shared_ptr
        // keeps the system alive while the editor is being created.
        SetupModel* setup = signal.channelItem() ? signal.channelItem()->setup() : nullptr;
        const std::shared_ptr<zarn::units::UnitSystem> system = setup ? setup->unitSystem() : nullptr;
        if (signal.isPredefined() || !system)
            return nullptr;
        return qmr::createUnitsEdit(*this, params, signal.units(), *system, signal,
                                    [](CanSetupSignal& row, const zarn::units::UnitID& unit) { row.setUnits(unit); });
    };
    addColour(column);
}

void CanSignalsModelTraitsBase::columnInitialValue(Column& column)
{
    declare(column, kInitialValue, u"Initial Value", String(u"99999999"));
    column.textFn = [](const CanSetupSignal& signal) { return signal.initialValueText(); };
    column.editorFn = [this](CanSetupSignal& signal, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        if (signal.isPredefined())
            return nullptr;
        // Text that is no number writes nothing; the cell shows the stored value again.
        return createTextEdit(params, signal.initialValueText(), signal,
                              [](CanSetupSignal& row, const String& text) { row.setInitialValueText(text); });
    };
    addColour(column);
}

void CanSignalsModelTraitsBase::columnFilter(Column& column)
{
    declare(column, kFilter, u"Filter / Timeout", String(u"Input Timeout Fallback XXXX"));
    column.textFn = [](const CanSetupSignal& signal) { return signal.filterText(); };
    column.editorFn = [](CanSetupSignal& signal, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        if (signal.isPredefined() || !signal.channelItem())
            return nullptr;
        // The picker is given the filter chain of the channel item's Source, so a signal without a
        // channel item has nothing to edit and is turned away above.
        const ChannelFilter::Chain chain{signal.channelItem(), ChannelRid::Source};
        return new ChannelFilterListPicker(params.parent, chain, wxBORDER_NONE);
    };
    addColour(column);
}

void CanSignalsModelTraitsBase::columnObdiiRate(Column& column)
{
    declare(column, kObdiiRate, u"Request Rate", headerSample(u"Request Rate"));
    column.textFn = [](const CanSetupSignal& signal) { return obdiiRequestRateText(signal.requestRate()); };
    column.editorFn = [this](CanSetupSignal& signal, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        if (signal.isProtected() || signal.isPredefined())
            return nullptr;
        // The list is typed uint8_t like the stored rate, and its default is 2.
        return createChoiceBox(params, requestRateChoices(), signal.requestRate(), signal,
                               [](CanSetupSignal& row, uint8_t rate) { row.setRequestRate(rate); });
    };
    addColour(column);
}

const zarn::ChoicePolicy<uint8_t>& CanSignalsModelTraitsBase::dataTypeChoices()
{
    // The can:: prefix is essential. Inside this class the plain name finds this member first, and
    // the call would recurse without end. The same goes for endianChoices below.
    return can::dataTypeChoices();
}

const zarn::ChoicePolicy<zarn::CanEndian>& CanSignalsModelTraitsBase::endianChoices()
{
    return can::endianChoices();
}

} // namespace can
