/*
 * Shows the conditions of a logic channel as a grid of input, comparison, limit and logic
 * operator, with an editor for each. The traits build the columns from callbacks that read the
 * condition item afresh on each call, and editors write back through the static setters or, for
 * the input, through LogicConditionList. The model wraps the sensor's condition group as its
 * source and gives the traits their channels. setInfo() chooses the rows and setChannel() the
 * channel whose inputs are shown; neither does the other's work.
 */
#include <channels/model/LogicConditionModel.h>

#include <channels/model/CellEditorHooks.h>
#include <channels/model/ChannelFilterModel.h>
#include <channels/model/InputReferences.h>
#include <channels/model/LogicChannelInfo.h>
#include <channels/model/LogicConditionList.h>
#include <channels/model/OperatorNames.h>

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Format.h"
#include "zarn/model/ModelEditorHost.h"

#include <optional>
#include <vector>

namespace channels {

namespace {

// A logic channel never reads itself.
void writeInput(SetupChannel* logic, const zarn::RCPtr<SetupItem>& condition,
                const zarn::GuardedPtr<SetupChannel>& chosen)
{
    // A negative index belongs to a condition that is no longer in a group, so there is no row to
    // derive a reference id from.
    if (!logic || !chosen || chosen.get() == logic || !condition || condition->index() < 0)
        return;
    // A short-lived list does the write, so the input gets the same checks and undo step as an
    // edit by row. The condition's parent serves as its sensor item.
    LogicConditionList(logic->item(), condition->parentItem(), logic->name()).setInput(condition->index(), chosen);
}

LogicConditionTraits::Column makeColumn(int id, const char16_t* header)
{
    LogicConditionTraits::Column made(zarn::translate(header).str());
    made.columnId = id;
    // The header is the default width sample; columns with wider content replace it afterwards.
    made.widthSample = made.headerText;
    return made;
}

// An operator code's column: its symbol, its description as the second text,
// and a choice of the codes offered (none on a row whose code is `noEditor`).
LogicConditionTraits::Column codeColumn(int id, const char16_t* header, uint16_t vid, uint8_t absent,
                                        zarn::String (*symbol)(uint8_t), zarn::String (*description)(uint8_t),
                                        std::vector<uint8_t> offered, std::optional<uint8_t> noEditor,
                                        void (*write)(const zarn::RCPtr<SetupItem>&, uint8_t))
{
    LogicConditionTraits::Column made = makeColumn(id, header);
    // These callbacks run long after this function has returned, so they capture everything by
    // value.
    made.textFn = [=](const zarn::RCPtr<SetupItem>& condition) {
        return symbol(LogicConditionList::conditionValue<uint8_t>(condition, vid, absent));
    };
    made.toolTipFn = [=](const zarn::RCPtr<SetupItem>& condition) {
        return description(LogicConditionList::conditionValue<uint8_t>(condition, vid, absent));
    };
    made.editorFn = [=](zarn::RCPtr<SetupItem>& condition, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        const ChoiceCellEditor& make = choiceCellEditor();
        // No editor opens when no factory is set or the row has gone.
        if (!make || !condition || !condition->isValid())
            return nullptr;
        const uint8_t code = LogicConditionList::conditionValue<uint8_t>(condition, vid, absent);
        // In the logic column this value is 0, which keeps the last condition from being edited.
        if (noEditor && code == *noEditor)
            return nullptr;
        ChoiceEditorRequest request;
        request.parent = params.parent;
        for (size_t i = 0; i < offered.size(); ++i) {
            request.choices.push_back(symbol(offered[i]));
            // The editor works with positions, not codes: with 1, 2, 3 offered, code 3 selects
            // position 2. A stored code that is not offered leaves the request's preset position
            // untouched.
            if (offered[i] == code)
                request.current = static_cast<int>(i);
        }
        request.style = kBorderlessEditorStyle;
        request.committed = [condition, offered, write](int index) {
            // Translates the position back to a code, so position 1 in the logic column writes 2.
            // A position outside the list, such as -1 for no choice, writes nothing.
            if (index >= 0 && static_cast<size_t>(index) < offered.size())
                write(condition, offered[static_cast<size_t>(index)]);
        };
        // The editor is the host's child and goes before it.
        request.finish = [host = params.host] {
            if (host != nullptr)
                host->closeEditor(zarn::CloseEditorAction::Commit);
        };
        return make(request);
    };
    return made;
}

// One labelled step; nothing for a gone row or a value it already holds.
template <class T>
void writeCondition(const zarn::RCPtr<SetupItem>& condition, uint16_t vid, T value, const char16_t* label)
{
    if (!condition || !condition->isValid())
        return;
    T held{};
    // An equal value returns before the undo step, so committing an unchanged cell leaves no entry
    // to undo. Both tests are needed: when nothing is stored yet, `held` is merely zero, and
    // writing a limit of 0.0 must still store it.
    if (condition->getValueTP<T>(vid, &held) && held == value)
        return;
    SetupUndoStep::run(*condition->setup(), zarn::translate(label).str(),
                       [&](SetupUndoScope&) { condition->setValueT<T>(vid, value); });
}

} // namespace

LogicConditionTraits::LogicConditionTraits()
{
    Column input = makeColumn(0, u"Input");
    input.widthSample = zarn::String(u"Long-ish Channel Name");
    // The callback refers to this very object, so the traits must stay where they are: the columns
    // of a copy would still ask the original.
    input.textFn = [this](const zarn::RCPtr<SetupItem>& condition) { return inputLabel(condition); };
    input.editorFn = [this](zarn::RCPtr<SetupItem>& condition,
                            const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        const ChannelPickerEditor& make = channelPickerEditor();
        if (!make || !condition || !channel)
            return nullptr;
        const zarn::RefCountedGuardedPtr<ChannelFilterModel> offered = channelListOf(channel.get(), kInputFilter);
        ChannelPickerRequest request;
        request.parent = params.parent;
        request.channels = offered.get();
        request.current = inputChannel(condition);
        // The channel being edited is left out of the choice, and writeInput() refuses it once
        // more when the pick arrives.
        request.leftOut = channel;
        request.style = kBorderlessEditorStyle;
        // The picker may outlive the model: it keeps its own handles.
        request.picked = [logic = setupChannel, condition](const zarn::GuardedPtr<Channel>& chosen) {
            writeInput(logic.get(), condition, zarn::GuardedPtr<SetupChannel>(ownChannelOf(chosen.get())));
        };
        return make(request);
    };
    columns.push_back(input);

    // Without a code to exclude, the comparison can be edited on every valid row. A row with no
    // stored comparator shows as code 1.
    columns.push_back(codeColumn(1, u"Condition", VID_COMPARATOR, 1, comparisonOperatorSymbol, comparisonOperatorName,
                                 {1, 2, 3, 4, 5, 6}, std::nullopt, &LogicConditionTraits::setComparator));

    Column limit = makeColumn(2, u"Limit");
    limit.widthSample = zarn::String(u"999999.999");
    limit.textFn = [](const zarn::RCPtr<SetupItem>& condition) {
        return zarn::String::number(LogicConditionList::conditionValue<double>(condition, VID_DOUBLE, 0.0), 'g', 6);
    };
    limit.editorFn = [](zarn::RCPtr<SetupItem>& condition, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        const NumberCellEditor& make = numberCellEditor();
        if (!make || !condition)
            return nullptr;
        NumberEditorRequest request;
        request.parent = params.parent;
        // The editor starts from the stored number, not from the cell's shortened text, so opening
        // it loses no digits.
        request.current = LogicConditionList::conditionValue<double>(condition, VID_DOUBLE, 0.0);
        request.style = kBorderlessEditorStyle;
        // Each reported change goes through setLimit() and becomes its own undo step if it differs
        // from the stored limit.
        request.changed = [condition](double value) { setLimit(condition, value); };
        return make(request);
    };
    columns.push_back(limit);

    // The last condition joins nothing; the others take AND, OR or NOR.
    columns.push_back(codeColumn(3, u"Logic", VID_LOGIC, 0, logicOperationName, logicOperationDescription, {1, 2, 3},
                                 uint8_t{0}, &LogicConditionTraits::setLogic));

    // Listed in the order of the columns above; a new or moved column needs the same change here.
    helpEntries = {"LogicConditionModel/Input", "LogicConditionModel/Condition", "LogicConditionModel/Limit",
                   "LogicConditionModel/Logic"};
}

zarn::GuardedPtr<Channel> LogicConditionTraits::inputChannel(const zarn::RCPtr<SetupItem>& condition) const
{
    SetupChannel* own = setupChannel.get();
    if (!own || !condition || !condition->isValid() || condition->index() < 0)
        return {};
    // The reference id comes from the condition's current index, so the lookup stays right after
    // rows above it are removed and the references have moved down.
    return zarn::GuardedPtr<Channel>(unifiedChannelOfItem(own->reference(inputReferenceId(condition->index()))));
}

zarn::String LogicConditionTraits::inputLabel(const zarn::RCPtr<SetupItem>& condition) const
{
    const zarn::GuardedPtr<Channel> input = inputChannel(condition);
    return input ? input.get()->label() : zarn::String();
}

void LogicConditionTraits::setInputChannel(const zarn::RCPtr<SetupItem>& condition,
                                           const zarn::GuardedPtr<SetupChannel>& chosen) const
{
    writeInput(setupChannel.get(), condition, chosen);
}

void LogicConditionTraits::setLimit(const zarn::RCPtr<SetupItem>& condition, double value)
{
    writeCondition<double>(condition, VID_DOUBLE, value, u"Set alarm limit value");
}

void LogicConditionTraits::setComparator(const zarn::RCPtr<SetupItem>& condition, uint8_t code)
{
    // Codes unknown to comparisonOperator() are dropped without a write.
    if (comparisonOperator(code))
        writeCondition<uint8_t>(condition, VID_COMPARATOR, code, u"Set alarm comparison operator");
}

void LogicConditionTraits::setLogic(const zarn::RCPtr<SetupItem>& condition, uint8_t code)
{
    // 0 belongs to the last condition only, which the list keeps so.
    if (code != 0 && !logicOperationName(code).empty())
        writeCondition<uint8_t>(condition, VID_LOGIC, code, u"Set alarm logical operator");
}

LogicConditionModel::LogicConditionModel() = default;

LogicConditionModel::~LogicConditionModel()
{
    // Detaches the base class while source_ still exists; as a member it is destroyed only after
    // this body has run.
    setSource(nullptr);
}

void LogicConditionModel::setInfo(const LogicChannelInfo& info)
{
    // The same conditions: the rows follow their group by themselves, and
    // an edit repaints its row rather than the whole grid.
    if (const zarn::RCPtr<SetupItem>& sensor = info.sensorItem();
        source_ && sensor && sensor->isValid() && source_->group() == sensor->group(TID_GROUP, 1))
        return;
    // The order matters: the old source is detached before it is destroyed, and the new one is
    // attached only when complete. Without a valid sensor the model is left with no source and so
    // no rows.
    setSource(nullptr);
    source_.reset();
    if (const zarn::RCPtr<SetupItem>& sensor = info.sensorItem(); sensor && sensor->isValid()) {
        source_ = std::make_unique<TidModel>(sensor->group(TID_GROUP, 1));
        setSource(source_.get());
    }
}

void LogicConditionModel::setChannel(const zarn::GuardedPtr<Channel>& channel,
                                     const zarn::GuardedPtr<SetupChannel>& setupChannel)
{
    // The two handles serve different ends: `channel` feeds the picker's list, while
    // `setupChannel` is where input references are read and written. No change notification is
    // sent from here.
    traits_.channel = channel;
    traits_.setupChannel = setupChannel;
}

bool LogicConditionModel::removeRows(const zarn::ModelSelection&)
{
    // The selection passed in is ignored; the remove_ callback has to know which rows to delete.
    // Without a callback the request is reported as not handled.
    if (!remove_)
        return false;
    remove_();
    return true;
}

} // namespace channels
