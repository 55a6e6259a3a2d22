/*
 * Builds the columns of the CAN transmit message grid and keeps its rows in step with a list of
 * CanTransmitMsg. defineColumns picks the columns for a port mode and appendColumn runs one
 * builder for each, filling in callbacks that show, lock and edit a message. Predefined messages
 * are greyed, and both the editors and the check box writes refuse them. setPortMode swaps the
 * columns, while setMessages replaces the rows, or refreshes them in place when they are still the
 * same messages.
 */
#include <can/view/CanTransmitModel.h>

#include "PortColumns.h"

#include <channels/logger/LogRates.h>

#include <wx/window.h>

#include "zarn/base/Format.h"
#include "zarn/base/ScopedFlag.h"
#include "zarn/domain/CanIdText.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/VariantWx.h"
#include "zarn/model/Model.h"

#include <array>
#include <utility>

namespace can {

namespace gw = zarn::gui::wx;
using zarn::String;

namespace {

String messageTr(const char16_t* text)
{
    return zarn::translate(text).str();
}

zarn::Variant messageCheck(bool on)
{
    return zarn::Variant(on ? 1 : 0);
}

// Check box writes accept a real boolean and nothing else, so a number or a text is refused
// instead of being converted. The read side hands out the integers 1 and 0, which are not meant to
// be written back as they are.
bool isBooleanValue(const zarn::Variant& value)
{
    return value.type() == zarn::Variant::TypeBool;
}

// The rates a user may pick; the faster ones stay for setups that have them.
constexpr int kFirstOfferedRate = 3;
// Both ends are included, so codes 3 to 9 give seven choices.
constexpr int kLastOfferedRate = 9;

struct MessageKey {
    int id;
    const char* key;
};
// Keys are independent of the header texts: kEnable is headed Tx but keyed
// "CanTransmitModel/Enable". An id without an entry gets an empty key from columnKey.
constexpr std::array<MessageKey, 8> kMessageKeys{{
    {CanTransmitModelTraits::kEnable, "CanTransmitModel/Enable"},
    {CanTransmitModelTraits::kMessage, "CanTransmitModel/Message"},
    {CanTransmitModelTraits::kRate, "CanTransmitModel/Rate"},
    {CanTransmitModelTraits::kId, "CanTransmitModel/ID"},
    {CanTransmitModelTraits::kLength, "CanTransmitModel/Length"},
    {CanTransmitModelTraits::kWaitForAll, "CanTransmitModel/WaitForAll"},
    {CanTransmitModelTraits::kFD, "CanTransmitModel/CanFD"},
    {CanTransmitModelTraits::kBRS, "CanTransmitModel/BRS"},
}};

// The identifier, FD and BRS cells ask for editor kind 2.
constexpr int kIdEditorKind = 2;

} // namespace

// A negative code shows a dash and must not reach the cast, which would turn -1 into 4294967295.
// Codes outside the offered range still get their name here, so a stored rate stays readable even
// if it cannot be picked.
String CanTransmitModelTraits::rateText(int code)
{
    return code < 0 ? String(u"-") : channels::rateName(static_cast<uint32_t>(code));
}

const zarn::ChoicePolicy<int>& CanTransmitModelTraits::rateChoices()
{
    // Built on the first call and shared afterwards, so the names keep the wording they had then.
    // The default, code 8, lies within the offered 3 to 9; keep it there when changing the limits.
    static const zarn::ChoicePolicy<int> choices = [] {
        std::vector<zarn::Choice<int>> offered;
        for (int code = kFirstOfferedRate; code <= kLastOfferedRate; ++code)
            offered.push_back({rateText(code), code});
        return zarn::ChoicePolicy<int>(std::move(offered), 8);
    }();
    return choices;
}

std::string CanTransmitModelTraits::columnKey(int id)
{
    for (const MessageKey& entry : kMessageKeys)
        if (entry.id == id)
            return entry.key;
    return {};
}

// Gives 0x27 for an FD message that is not predefined and 0xE1 for the rest. The write callback in
// columnBRS tests the same two conditions, so a locked box and a refused write belong together;
// change them together.
zarn::ModelFlags CanTransmitModelTraits::brsFlags(const CanTransmitMsg& message)
{
    // A classic frame shows its box locked on the row colour.
    return zarn::ModelFlags(message.isCanFd() && !message.isPredefined() ? 0x21u | 0x06u : 0x21u | 0xC0u);
}

// Gives 0xE1 for a predefined message and 0x27 otherwise. Tx, FD and Wait For All share it, and
// their write callbacks refuse predefined messages as well.
zarn::ModelFlags CanTransmitModelTraits::checkFlags(const CanTransmitMsg& message)
{
    // A predefined message's boxes are greyed and locked like its texts.
    return zarn::ModelFlags(message.isPredefined() ? 0x21u | 0xC0u : 0x21u | 0x06u);
}

// --- declarations ---

void CanTransmitModelTraits::declare(Column& column, int id, const char16_t* header, const String& sample)
{
    declareColumn(column, id, messageTr(header), sample, columnKey(id));
}

void CanTransmitModelTraits::appendColumn(void (CanTransmitModelTraits::*make)(Column&))
{
    Column column;
    (this->*make)(column);
    // The column is moved into the list, so the callbacks a builder sets must not refer to the
    // local object.
    columns.push_back(std::move(column));
}

void CanTransmitModelTraits::defineColumns(uint16_t kind)
{
    // Starts from an empty list so that a repeated call does not double the columns. There are 6
    // columns, or 8 with kCanFd, where FD and BRS push Length from the fifth place to the seventh;
    // identify a column by its id and not by its position.
    columns.clear();
    appendColumn(&CanTransmitModelTraits::columnEnable);
    appendColumn(&CanTransmitModelTraits::columnMessage);
    appendColumn(&CanTransmitModelTraits::columnRate);
    appendColumn(&CanTransmitModelTraits::columnId);
    if (kind == kCanFd) {
        appendColumn(&CanTransmitModelTraits::columnFD);
        appendColumn(&CanTransmitModelTraits::columnBRS);
    }
    appendColumn(&CanTransmitModelTraits::columnLength);
    appendColumn(&CanTransmitModelTraits::columnWaitForAll);
}

void CanTransmitModelTraits::addColour(Column& column)
{
    column.roleValueFns[zarn::kTextColourRole] = [](const CanTransmitMsg& message) {
        return message.isPredefined() ? gw::toVariant(gw::systemColour(gw::SystemColour::GreyText)) : zarn::Variant();
    };
}

// --- the columns ---

void CanTransmitModelTraits::columnEnable(Column& column)
{
    declare(column, kEnable, u"Tx", String(u"XX"));
    column.flagsFn = [](const CanTransmitMsg& message) { return checkFlags(message); };
    column.textFn = [](const CanTransmitMsg&) { return String(); };
    column.bindValue(
        zarn::kCheckStateRole, [](const CanTransmitMsg& message) { return messageCheck(message.isEnabled()); },
        [this](CanTransmitMsg& message, const zarn::Variant& value) {
            // Both tests come before the write, and false reports that the message was left as it
            // was.
            if (message.isPredefined() || !isBooleanValue(value))
                return false;
            const zarn::ScopedFlag busy(inUpdate);
            message.setEnabled(value.toBool());
            return true;
        });
    addColour(column);
}

void CanTransmitModelTraits::columnMessage(Column& column)
{
    declare(column, kMessage, u"Message", messageTr(u"Long-ish Channel Name 12345678"));
    column.textFn = [](const CanTransmitMsg& message) { return message.name(); };
    column.editorFn = [this](CanTransmitMsg& message, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        if (message.isPredefined())
            return nullptr;
        return createTextEdit(params, message.name(), message,
                              [](CanTransmitMsg& row, const String& name) { row.setName(name); });
    };
    addColour(column);
}

void CanTransmitModelTraits::columnRate(Column& column)
{
    declare(column, kRate, u"Rate", String(u"9999 Hz"));
    column.textFn = [](const CanTransmitMsg& message) { return rateText(message.rate()); };
    column.editorFn = [this](CanTransmitMsg& message, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        if (message.isPredefined())
            return nullptr;
        // The codes on offer run up to 9, so the cast to uint8_t loses nothing.
        return createChoiceBox(params, rateChoices(), static_cast<int>(message.rate()), message,
                               [](CanTransmitMsg& row, int code) { row.setRate(static_cast<uint8_t>(code)); });
    };
    addColour(column);
}

void CanTransmitModelTraits::columnId(Column& column)
{
    declare(column, kId, u"ID", String(u"0x00000000XXX"));
    column.editorKind = kIdEditorKind;
    column.textFn = [this](const CanTransmitMsg& message) { return zarn::formatCanId(message.canId(), canIdFlags); };
    column.editorFn = [this](CanTransmitMsg& message, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        if (message.isPredefined())
            return nullptr;
        return idEditor(message, params);
    };
    addColour(column);
}

// Gets an editor for the row from reuseCanIdEditor and brings it up to date with the current
// notation and identifier. It is registered for hiding when it is the sole entry in editors and
// not registered yet, so repeated calls do not add it twice.
wxWindow* CanTransmitModelTraits::idEditor(CanTransmitMsg& message, const zarn::FieldTraitsEditorParams& params)
{
    gw::CanIdEdit::Options options;
    // Bit 0 stands for shifted and bit 1 for decimal: flags of 1 give shifted alone, 3 gives both.
    // The cell text is formatted with the same flags.
    options.shifted = (canIdFlags & 1) != 0;
    options.decimal = (canIdFlags & 2) != 0;
    // A message without an item starts the editor at identifier 0, and its canId is not asked for.
    const zarn::CanId id = message.item() ? message.canId() : zarn::CanId(0);
    gw::CanIdEdit* edit = reuseCanIdEditor(params, id, options, message,
                                           [](CanTransmitMsg& row, zarn::CanId value) { row.setCanId(value); });
    if (edit == nullptr)
        return nullptr;
    // The display setting may have changed since the editor was made.
    edit->setOptions(options);
    // The value follows the options so that it is loaded under the current notation. Selecting it
    // all afterwards lets the first key typed replace the old identifier.
    edit->setValue(id);
    edit->edit().SelectAll();
    // Kept editors are hidden by the grid rather than destroyed, so that the
    // next cell shows the same one.
    if (reusableEditor(edit) == nullptr && editors.size() == 1 && editors.front().get() == edit)
        reusableEditors.push_back({edit, [](wxWindow* window) { window->Hide(); }});
    return edit;
}

void CanTransmitModelTraits::columnFD(Column& column)
{
    declare(column, kFD, u"FD", String(u"X"));
    column.editorKind = kIdEditorKind;
    column.flagsFn = [](const CanTransmitMsg& message) { return checkFlags(message); };
    column.textFn = [](const CanTransmitMsg&) { return String(); };
    column.bindValue(
        zarn::kCheckStateRole, [](const CanTransmitMsg& message) { return messageCheck(message.isCanFd()); },
        [this](CanTransmitMsg& message, const zarn::Variant& value) {
            if (message.isPredefined() || !isBooleanValue(value))
                return false;
            const zarn::ScopedFlag busy(inUpdate);
            message.setCanFd(value.toBool());
            return true;
        });
    addColour(column);
}

void CanTransmitModelTraits::columnBRS(Column& column)
{
    declare(column, kBRS, u"BRS", String(u"X"));
    column.editorKind = kIdEditorKind;
    column.flagsFn = [](const CanTransmitMsg& message) { return brsFlags(message); };
    column.textFn = [](const CanTransmitMsg&) { return String(); };
    column.bindValue(
        zarn::kCheckStateRole, [](const CanTransmitMsg& message) { return messageCheck(message.baudRateSwitch()); },
        [this](CanTransmitMsg& message, const zarn::Variant& value) {
            // A classic frame has no data phase to switch.
            if (message.isPredefined() || !message.isCanFd() || !isBooleanValue(value))
                return false;
            const zarn::ScopedFlag busy(inUpdate);
            message.setBaudRateSwitch(value.toBool());
            return true;
        });
    addColour(column);
}

void CanTransmitModelTraits::columnLength(Column& column)
{
    declare(column, kLength, u"Length", String(u"LENGTH"));
    column.textFn = [](const CanTransmitMsg& message) {
        return String::number(static_cast<long long>(message.dlc()));
    };
    column.editorFn = [this](CanTransmitMsg& message, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        if (message.isPredefined())
            return nullptr;
        // The limits are payload bytes, 64 for an FD frame and 8 for a classic one, and 0 allows a
        // frame without data. The range is fixed when the editor opens, from the message's FD
        // state at that moment.
        return createSpinBox(params, 0, message.isCanFd() ? 64 : 8, message.dlc(), message,
                             [](CanTransmitMsg& row, int length) { row.setDlc(length); });
    };
    addColour(column);
}

void CanTransmitModelTraits::columnWaitForAll(Column& column)
{
    // The translated header doubles as the width sample, since the cell itself holds no more than
    // a check box.
    declare(column, kWaitForAll, u"Wait For All", messageTr(u"Wait For All"));
    column.flagsFn = [](const CanTransmitMsg& message) { return checkFlags(message); };
    column.textFn = [](const CanTransmitMsg&) { return String(); };
    column.bindValue(
        zarn::kCheckStateRole, [](const CanTransmitMsg& message) { return messageCheck(message.waitForAll()); },
        [this](CanTransmitMsg& message, const zarn::Variant& value) {
            if (message.isPredefined() || !isBooleanValue(value))
                return false;
            const zarn::ScopedFlag busy(inUpdate);
            message.setWaitForAll(value.toBool());
            return true;
        });
    addColour(column);
}

// --- the model ---

bool CanTransmitModel::setPortMode(uint16_t mode)
{
    // The callback rebuilds the columns for the mode it is handed, not for mode_, so it does not
    // depend on when mode_ is updated.
    return portcolumns::replace(*this, traits_, mode_, mode, [this](uint16_t m) { traits_.defineColumns(m); });
}

// Returns true when the rows were replaced and false when they were refreshed in place. Messages
// are compared position by position, so the same messages in another order count as a replacement.
// Two empty lists count as the same.
bool CanTransmitModel::setMessages(const std::vector<CanTransmitMsg>& messages)
{
    std::vector<CanTransmitMsg>& current = rows();
    if (current.size() == messages.size()) {
        bool same = true;
        for (std::size_t i = 0; same && i < current.size(); ++i)
            same = current[i].sameMessage(messages[i]);
        if (same) {
            // The same items: the rows take the new values, the cells read them when drawn.
            current = messages;
            return false;
        }
    }
    // Clearing and inserting notify listeners, and one of them may destroy this model. The guarded
    // pointer reveals that, and members must not be touched once it is null; the result is then
    // still true.
    zarn::GuardedPtr<zarn::Model> self(this);
    clear();
    if (!self)
        return true;
    // The rows are stored before the insertion is announced, so that listeners find them in place.
    // Three messages are announced as rows 0 to 2; an empty list is not announced, as its last row
    // would be -1.
    rows() = messages;
    if (!rows().empty())
        notifyRowsInserted(zarn::ModelIndex::invalid(), 0, static_cast<int>(rows().size()) - 1);
    if (self)
        notifySelectionReset();
    return true;
}

// Finds the first row that holds the same message, so a duplicate further down is not reported. An
// empty message matches nothing and gives -1, even if a row is empty too.
int CanTransmitModel::rowOf(const CanTransmitMsg& message) const
{
    const std::vector<CanTransmitMsg>& current = rows();
    for (std::size_t i = 0; i < current.size(); ++i)
        if (!message.isEmpty() && current[i].sameMessage(message))
            return static_cast<int>(i);
    return -1;
}

} // namespace can
