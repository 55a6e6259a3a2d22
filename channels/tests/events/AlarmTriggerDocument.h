#pragma once
// A setup for the alarm trigger tests: pages 0 to 3 and the alarm page 5,
// channels Oil, Water and Fuel that are no alarms, and alarm channels A1 ..
// An (outputs with an alarm sensor), opened as display type 8 or type 1.

#include "EventsDocument.h"

#include <channels/events/AlarmTriggerModel.h>

#include <setup/checks/SetupCheckModel.h>
#include <setup/document/SetupUndoScope.h>
#include <setup/sensors/MathsText.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace channeltest {

// Alarm channels A1 .. An, each an output with an alarm sensor.
inline void alarmChannels(FileBuilder& f, int alarms)
{
    for (int n = 1; n <= alarms; ++n) {
        const std::string name = "A" + std::to_string(n);
        const std::string sensor = name + " alarm";
        f.append(f.setupItem, TID_ALARM, sensor.c_str());
        f.output(name.c_str());
        f.link(name.c_str(), 65, sensor.c_str());
    }
}

// The trigger item as a file made elsewhere holds it, with its reference
// records in the order given (id, target).
inline void storedTrigger(FileBuilder& f, const std::vector<std::pair<uint16_t, const char*>>& references)
{
    f.append(f.setupItem, TID_MATHS, "Alarm Page Math");
    OP5_ITEM trigger = f.output("Alarm Page Trigger");
    f.set(trigger, VID_PREDEFINED, uint8_t{1});
    f.link(trigger, 65, "Alarm Page Math");
    for (const auto& [id, target] : references)
        f.link(trigger, id, target);
}

struct DisplayCase {
    const char* name;
    const char* file;
    uint16_t alarmPage;
    // The slot a channel moved off key 100 gets.
    uint8_t freeSlot;
    friend void PrintTo(const DisplayCase& c, std::ostream* out) { *out << c.name; }
};

inline const DisplayCase kType8{"Type8", "ovkvx7", 5, 102};
inline const DisplayCase kType1{"Type1", "vx24", 0xFFFF, 101};

// Pages 0 to 3 and the alarm page 5 of display type 8; Oil, Water and Fuel
// are no alarms.
class AlarmTriggerDocumentTest : public EventsDocumentTest {
protected:
    using AlarmTriggerModel = channels::AlarmTriggerModel;

    void openAlarms(int alarms, const std::function<void(FileBuilder&)>& extra = {}, const DisplayCase& display = kType8)
    {
        openEvents(display.file, 4, {5}, [&](FileBuilder& f) {
            alarmChannels(f, alarms);
            if (extra)
                extra(f);
        });
        channels = dynamic_cast<channels::UnifiedChannelModel*>(&model->channelModel());
        ASSERT_TRUE(channels);
        alarmModel = dynamic_cast<AlarmTriggerModel*>(&model->alarmTriggerModel());
        ASSERT_TRUE(alarmModel);
    }
    zarn::GuardedPtr<Channel> channel(const char16_t* name) { return zarn::GuardedPtr<Channel>(&unified(name)); }
    zarn::GuardedPtr<Channel> alarm(int n) { return channel(zarn::fromUtf8(("A" + std::to_string(n)).c_str()).c_str()); }
    static std::string nameOfItem(const zarn::RCPtr<SetupItem>& item)
    {
        std::string name = "(none)";
        if (item)
            item->getUtf8(VID_NAME, name);
        return name;
    }
    // The names the trigger's references 1, 2 ... lead to, up to the first gap.
    std::vector<std::string> triggerInputs() const
    {
        std::vector<std::string> names;
        const zarn::RCPtr<SetupItem> trigger = alarmModel->triggerItem();
        for (uint16_t id = 1; trigger && trigger->getReference(id); ++id)
            names.push_back(nameOfItem(trigger->getReference(id)));
        return names;
    }
    std::vector<uint16_t> triggerIds() const
    {
        std::vector<uint16_t> ids;
        const zarn::RCPtr<SetupItem> trigger = alarmModel->triggerItem();
        for (int i = 0; trigger && i < trigger->itemCount(TID_REFERENCE); ++i) {
            uint16_t id = 0;
            trigger->item(TID_REFERENCE, i)->getValueTP<uint16_t>(VID_RID, &id);
            ids.push_back(id);
        }
        return ids;
    }
    std::vector<int16_t> mathsOperators() const
    {
        std::vector<int16_t> ops;
        const zarn::RCPtr<SetupItem> maths = alarmModel->mathsItem();
        for (int i = 0; maths && i < maths->itemCount(TID_GROUP); ++i) {
            int16_t op = -1;
            maths->item(TID_GROUP, i)->getValueTP<int16_t>(VID_OPERATOR, &op);
            ops.push_back(op);
        }
        return ops;
    }
    template <class T>
    static T valueOf(const zarn::RCPtr<SetupItem>& item, uint16_t vid, T absent)
    {
        T v = absent;
        if (item)
            item->getValueTP<T>(vid, &v);
        return v;
    }
    // Page items of a TID whose key is the key.
    std::vector<zarn::RCPtr<SetupItem>> keyed(uint16_t pageId, uint16_t tid, uint8_t key) const
    {
        std::vector<zarn::RCPtr<SetupItem>> found;
        const zarn::RCPtr<SetupItem> page = model->pageItem(pageId);
        for (int i = 0; page && i < page->itemCount(tid); ++i)
            if (valueOf<uint8_t>(page->item(tid, i), VID_KEY_ID, 255) == key)
                found.push_back(page->item(tid, i));
        return found;
    }
    std::vector<std::string> reports() const
    {
        std::vector<std::string> texts;
        SetupCheckModel& checks = model->setupCheckModel();
        for (int i = 0; i < checks.rowCount(); ++i)
            texts.push_back(zarn::toUtf8(checks.item(i)->text()));
        return texts;
    }
    bool reported(const std::string& text) const
    {
        const std::vector<std::string> all = reports();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    bool triggerInStore() const
    {
        return model->rootItem()->findShallowUtf8(TID_OUTPUT, VID_NAME, "Alarm Page Trigger").get() != nullptr;
    }
    bool mathsInStore() const
    {
        return model->rootItem()->findShallowUtf8(TID_MATHS, VID_NAME, "Alarm Page Math").get() != nullptr;
    }

    AlarmTriggerModel* alarmModel = nullptr;
};

} // namespace channeltest
