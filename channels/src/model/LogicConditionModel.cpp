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

namespace channels {

namespace {

// A logic channel never reads itself.
void writeInput(SetupChannel* logic, const zarn::RCPtr<SetupItem>& condition,
                const zarn::GuardedPtr<SetupChannel>& chosen)
{
    if (!logic || !chosen || chosen.get() == logic || !condition || condition->index() < 0)
        return;
    LogicConditionList(logic->item(), condition->parentItem(), logic->name()).setInput(condition->index(), chosen);
}

LogicConditionTraits::Column makeColumn(int id, const char16_t* header)
{
    LogicConditionTraits::Column made(zarn::translate(header).str());
    made.columnId = id;
    made.widthSample = made.headerText;
    return made;
}

// An operator code's column: its symbol, its description as the second text.
LogicConditionTraits::Column codeColumn(int id, const char16_t* header, uint16_t vid, uint8_t absent,
                                        zarn::String (*symbol)(uint8_t), zarn::String (*description)(uint8_t))
{
    LogicConditionTraits::Column made = makeColumn(id, header);
    made.textFn = [=](const zarn::RCPtr<SetupItem>& condition) {
        return symbol(LogicConditionList::conditionValue<uint8_t>(condition, vid, absent));
    };
    made.toolTipFn = [=](const zarn::RCPtr<SetupItem>& condition) {
        return description(LogicConditionList::conditionValue<uint8_t>(condition, vid, absent));
    };
    return made;
}

} // namespace

LogicConditionTraits::LogicConditionTraits()
{
    Column input = makeColumn(0, u"Input");
    input.widthSample = zarn::String(u"Long-ish Channel Name");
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
        request.leftOut = channel;
        request.style = kBorderlessEditorStyle;
        // The picker may outlive the model: it keeps its own handles.
        request.picked = [logic = setupChannel, condition](const zarn::GuardedPtr<Channel>& chosen) {
            writeInput(logic.get(), condition, zarn::GuardedPtr<SetupChannel>(ownChannelOf(chosen.get())));
        };
        return make(request);
    };
    columns.push_back(input);

    columns.push_back(codeColumn(1, u"Condition", VID_COMPARATOR, 1, comparisonOperatorSymbol, comparisonOperatorName));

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
        request.current = LogicConditionList::conditionValue<double>(condition, VID_DOUBLE, 0.0);
        request.style = kBorderlessEditorStyle;
        request.changed = [condition](double value) { setLimit(condition, value); };
        return make(request);
    };
    columns.push_back(limit);

    columns.push_back(codeColumn(3, u"Logic", VID_LOGIC, 0, logicOperationName, logicOperationDescription));

    helpEntries = {"LogicConditionModel/Input", "LogicConditionModel/Condition", "LogicConditionModel/Limit",
                   "LogicConditionModel/Logic"};
}

zarn::GuardedPtr<Channel> LogicConditionTraits::inputChannel(const zarn::RCPtr<SetupItem>& condition) const
{
    SetupChannel* own = setupChannel.get();
    if (!own || !condition || !condition->isValid() || condition->index() < 0)
        return {};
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
    if (!condition || !condition->isValid())
        return;
    SetupUndoStep::run(*condition->setup(), zarn::translate(u"Set alarm limit value").str(),
                       [&](SetupUndoScope&) { condition->setValueT<double>(VID_DOUBLE, value); });
}

LogicConditionModel::LogicConditionModel() = default;

LogicConditionModel::~LogicConditionModel()
{
    setSource(nullptr);
}

void LogicConditionModel::setInfo(const LogicChannelInfo& info)
{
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
    traits_.channel = channel;
    traits_.setupChannel = setupChannel;
}

bool LogicConditionModel::removeRows(const zarn::ModelSelection&)
{
    if (!remove_)
        return false;
    remove_();
    return true;
}

} // namespace channels
