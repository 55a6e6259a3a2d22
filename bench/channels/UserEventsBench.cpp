// User events at the size a full display reaches: 16 screens of 200 user
// events each (button and channel events of seven timers, three effects) and
// 155 event gauges on page 0, every event slot held by an on-change channel.
// Three jobs, each done by the document and by SQLite:
//   queries: the trigger queries of every timer, effect and page, each
//            channel's event slot and gauges, and which slots are in use
//   texts:   the short and long text of seven trigger rows (what a property
//            form refreshes at once)
//   apply:   one timer's trigger set to 64 channels on each of the 16 pages
//            as one undo step (SQLite: one transaction)
// The peer keeps the same events and gauges as rows of one in-memory table
// with two indexes and answers with the same queries; its texts are put
// together from its rows as the document's are. Before timing, both sides
// are checked for equal results.
// Goal: the seven rows within a frame (16 ms); compare the medians.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "SqliteStatement.h"
#include "FontPageParts.h"
#include <sqlite3.h>

#include <channels/events/Trigger.h>
#include <channels/events/UserEvents.h>
#include <channels/model/ChannelPartsFactory.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <opalite/Session.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Format.h"
#include "zarn/command/CommandHistory.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {
namespace userevents {

namespace fs = std::filesystem;

// The peer's SQL writes the page range out as BETWEEN 0 AND 15, in peerQueries and in the prune
// statement of peerApply, so a change here has to be made there too.
constexpr int kPages = 16;
const int kEventsPerPage = vantic::bench::scaled(200, 20);
// Slots run from kFirstSlot, 100, to 100 + 154 = 254. That is the highest key the peer's slot
// queries accept, since they leave out 255, and it still fits the uint8_t keys.
constexpr int kSlots = 155;
constexpr int kFirstSlot = 100;
constexpr int kTimers = 7;
constexpr std::array<uint8_t, 3> kEffects{0, 1, 2};
constexpr std::array<uint8_t, 4> kButtons{1, 2, 4, 5};
const int kAppliedChannels = vantic::bench::scaled(64, 8);
constexpr uint8_t kAppliedEffect = 2;
// Item ids of the peer's rows: the timers, then the trigger channels.
constexpr int kTimerId = 1000;
// Timers take the ids 1000 to 1006 and channels 2000 to 2154. The two ranges must stay apart
// because events and gauges share the one target column.
constexpr int kChannelId = 2000;

// Counts from one while the index counts from zero: timer 0 is "Timer 1", the name the apply jobs
// pass as a literal next to trigger 0.
std::string timerName(int t)
{
    return "Timer " + std::to_string(t + 1);
}
// The name is what joins the two sides: Document finds its channels by it, appliedCache builds its
// entries from it and the peer maps it back to an id. Names therefore have to stay unique among
// the outputs.
std::string channelName(int c)
{
    return "Trigger " + std::to_string(c);
}

// One user event of the setup, as both sides hold it.
struct Event {
    // The key is either a button from kButtons or an event slot from 100 up. Slot events carry
    // action 3, button events an action from 0 to 2.
    int page;
    int timer;
    uint8_t effect;
    uint8_t key;
    uint16_t action;
    uint16_t priority;
};

// Computed without any random part, because the setup file and the peer each call it and must get
// the same events. The order counts as well: it becomes the item order in the document and the id
// order in the peer, and the texts list actions and channels in that order.
std::vector<Event> eventsOfSetup()
{
    std::vector<Event> events;
    for (int page = 0; page < kPages; ++page)
        for (int i = 0; i < kEventsPerPage; ++i) {
            // The timer changes with each event and the effect after each run of seven, so 21
            // events in a row cover each pair of timer and effect once. Event 15 gets timer 1,
            // effect (15 / 7) % 3 = 2 and priority 16.
            Event e{page, i % kTimers, kEffects[static_cast<size_t>(i / kTimers) % kEffects.size()], 0, 3,
                    static_cast<uint16_t>(i + 1)};
            // Each fourth event is a button event, which makes 50 button and 150 slot events on a
            // page of 200. For i = 20 the quotient is 5, so the key is kButtons[1] = 2 and the
            // action 5 % 3 = 2.
            if (i % 4 == 0) {
                e.key = kButtons[static_cast<size_t>(i / 4) % kButtons.size()];
                e.action = static_cast<uint16_t>((i / 4) % 3);
            } else {
                // On page 0 event 1 gets slot 113, on page 1 slot 142. As 13 and 155 share no
                // factor, a slot comes back on a page only 155 events later. Events 2 and 157 of
                // page 0 both use slot 126, but 155 % 7 is 1, so the second belongs to the next
                // timer and no trigger holds a slot twice.
                e.key = static_cast<uint8_t>(kFirstSlot + (i * 13 + page * 29) % kSlots);
            }
            events.push_back(e);
        }
    return events;
}

// The channels one page's trigger is set to.
std::vector<int> appliedChannels(int page)
{
    // Steps of 2 modulo the odd 155 give no channel twice within 64 steps. Page 3 starts at
    // channel 33, reaches 153 at k = 60 and goes on with 0, 2 and 4.
    std::vector<int> channels;
    for (int k = 0; k < kAppliedChannels; ++k)
        channels.push_back((page * 11 + k * 2) % kSlots);
    return channels;
}

fs::path folder()
{
    // The static runs the lambda on the first call, so the folder is set up once per process.
    static const fs::path dir = [] {
        fs::path d = vantic::bench::scratchFolder("user-events-bench");
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// Writes the setup file on the first call and afterwards just returns its path, so each Document
// loads the same file. Applies made in a Document are not saved by this code, which keeps the file
// as it was built.
zarn::String setupPath()
{
    static const zarn::String path = [] {
        const zarn::String p = zarn::fromUtf8((folder() / "events.vx24.zvs").string());
        Opalite5::LegacySession session;
        OP5_appendItems(session.root(), 23, 1);
        OP5_ITEM setup = OP5_getItem(session.root(), 23, 0);
        OP5_appendItems(setup, TID_SCREEN_PAGES, kPages);
        for (int page = 0; page < kPages; ++page) {
            const uint16_t id = static_cast<uint16_t>(page);
            // The page number is stored in the item, since the channel layer is asked for pages by
            // number.
            OP5_setValue(OP5_getItem(setup, TID_SCREEN_PAGES, page), VID_IDNUM, &id, sizeof id);
        }
        // Timers and channels share one list of outputs, timers first: timer t is output t and
        // channel c is output 7 + c. The references made below rely on these positions.
        OP5_appendItems(setup, TID_OUTPUT, kTimers + kSlots);
        OP5_appendItems(setup, TID_ON_CHANGE, kSlots);
        for (int t = 0; t < kTimers; ++t)
            OP5_setUtf8(OP5_getItem(setup, TID_OUTPUT, t), VID_NAME, timerName(t).c_str());
        OP5_ITEM pageZero = OP5_getItem(setup, TID_SCREEN_PAGES, 0);
        OP5_appendItems(pageZero, TID_GAUGE, kSlots);
        for (int c = 0; c < kSlots; ++c) {
            OP5_ITEM channel = OP5_getItem(setup, TID_OUTPUT, kTimers + c);
            OP5_ITEM change = OP5_getItem(setup, TID_ON_CHANGE, c);
            OP5_setUtf8(channel, VID_NAME, channelName(c).c_str());
            OP5_setUtf8(change, VID_NAME, (channelName(c) + " change").c_str());
            OP5_createReference(channel, 65, VID_NAME, change);
            OP5_ITEM gauge = OP5_getItem(pageZero, TID_GAUGE, c);
            // The values are held in typed locals because OP5_setValue takes an address and a
            // size. The width of each type is thus the width that is stored.
            const uint16_t kind = channels::UserEvents::kEventGaugeKind;
            const uint8_t rate = 1;
            // Channel c gets slot 100 + c, which ties slot and channel one to one. The peer
            // numbers its gauges in the same way, otherwise the slot answers would differ.
            const uint8_t key = static_cast<uint8_t>(kFirstSlot + c);
            OP5_setUtf8(gauge, VID_NAME, ("Event: " + channelName(c)).c_str());
            OP5_setValue(gauge, VID_GAUGE, &kind, sizeof kind);
            OP5_setValue(gauge, VID_REL_RATE, &rate, sizeof rate);
            OP5_setValue(gauge, VID_KEY_ID, &key, sizeof key);
            OP5_createReference(gauge, 1, VID_NAME, channel);
        }
        for (const Event& e : eventsOfSetup()) {
            OP5_ITEM page = OP5_getItem(setup, TID_SCREEN_PAGES, e.page);
            OP5_appendItems(page, TID_KEYPAD_EVENT, 1);
            // The new event is the last of its page, so its index is the item count less one.
            // Taking index 0 instead would overwrite the page's first event again and again.
            OP5_ITEM event = OP5_getItem(page, TID_KEYPAD_EVENT, static_cast<int32_t>(OP5_getItemCount(page, TID_KEYPAD_EVENT)) - 1);
            OP5_setValue(event, VID_KEY_ID, &e.key, sizeof e.key);
            OP5_setValue(event, VID_EVENT_TYPE, &e.effect, sizeof e.effect);
            // On an event VID_IDNUM holds the action, whereas on a page item it holds the page
            // number. documentEventsOf reads the action back from here.
            OP5_setValue(event, VID_IDNUM, &e.action, sizeof e.action);
            OP5_setValue(event, VID_PRIORITY, &e.priority, sizeof e.priority);
            OP5_createReference(event, 66, VID_NAME, OP5_getItem(setup, TID_OUTPUT, e.timer));
        }
        session.saveToFile(p);
        return p;
    }();
    return path;
}

// Pages named as the screens name them.
class NamedScreen : public setuptest::FontPageScreen {
public:
    using FontPageScreen::FontPageScreen;
    // Page 3 becomes "Screen 3", the wording peerTexts puts together itself. A page that does not
    // exist gets an empty name.
    zarn::String pageName(uint16_t id) const override
    {
        return pageItem(id) ? zarn::format(u"Screen %0").arg(int(id)).str() : zarn::String();
    }
};

// Replaces just the screen part, so that page names come from NamedScreen. What else the factory
// makes is inherited.
class Parts : public channels::ChannelPartsFactory {
public:
    std::unique_ptr<setupparts::Screen> makeScreen(SetupModel& setup) override
    {
        return std::make_unique<NamedScreen>(setup);
    }
};

// The document opened with the channel layer, and what the jobs look up.
struct Document {
    Document()
    {
        // The factory is installed before the model is created, so that it is already in place
        // when the model asks for its parts. The installation is one static setting, so two
        // Documents must not be alive at the same time.
        setupparts::SetupPartsFactory::install(&parts);
        model = SetupModel::create(setupPath());
        model->setUndoHandler(&history);
        const zarn::RCPtr<SetupItem> root = model->rootItem();
        // Filled in index order, so timers[t] and channels[c] match the numbers used in Event and
        // appliedChannels.
        for (int t = 0; t < kTimers; ++t)
            timers.push_back(root->findShallowUtf8(TID_OUTPUT, VID_NAME, timerName(t).c_str()));
        for (int c = 0; c < kSlots; ++c)
            channels.push_back(root->findShallowUtf8(TID_OUTPUT, VID_NAME, channelName(c).c_str()));
    }
    ~Document()
    {
        // Taken down in the reverse order of the constructor: the model lets go of the history,
        // then this reference to the model is dropped, and only then is the factory withdrawn.
        // Both helpers are still alive at that point.
        model->setUndoHandler(nullptr);
        model.reset();
        setupparts::SetupPartsFactory::install(nullptr);
    }
    channels::Trigger trigger(int t, uint8_t effect) const { return {model.get(), timers[static_cast<size_t>(t)], effect}; }

    // The constructor hands out the addresses of parts and history, so a Document has to stay
    // where it was built. They are declared ahead of the model so that they are destroyed after
    // it.
    Parts parts;
    zarn::CommandHistory history;
    std::shared_ptr<SetupModel> model;
    std::vector<zarn::RCPtr<SetupItem>> timers;
    std::vector<zarn::RCPtr<SetupItem>> channels;
};

int keyOf(const zarn::RCPtr<SetupItem>& item)
{
    // Starting from kNoKey gives a defined result even if the read stores nothing.
    uint8_t key = channels::UserEvents::kNoKey;
    item->getValueTP(VID_KEY_ID, &key);
    return key;
}

// Returns the answers as one flat list that checkEqual compares number by number, so peerQueries
// must push in exactly this order. There are 7 * 3 * (16 * 3 + 1) = 1029 trigger numbers, then two
// for each of 155 channels and two for each of 155 slots, 1649 in total.
std::vector<int64_t> documentQueries(Document& doc)
{
    channels::UserEvents events(doc.model.get());
    std::vector<int64_t> out;
    for (int t = 0; t < kTimers; ++t)
        for (const uint8_t effect : kEffects) {
            const zarn::RCPtr<SetupItem>& timer = doc.timers[static_cast<size_t>(t)];
            for (uint16_t page = 0; page < kPages; ++page) {
                // The sum of the keys shows whether the right events were found, not merely the
                // right number of them, and does not depend on their order.
                int64_t keys = 0;
                const auto slotEvents = events.slotEventsOfTrigger(timer, effect, page);
                for (const auto& event : slotEvents)
                    keys += keyOf(event);
                out.push_back(static_cast<int64_t>(slotEvents.size()));
                out.push_back(keys);
                out.push_back(static_cast<int64_t>(events.keyEventsOfTrigger(timer, effect, page, 1).size()));
            }
            // This query takes no page, and the peer's counterpart counts the button events of
            // page 0.
            out.push_back(static_cast<int64_t>(events.buttonEventsOfTrigger(timer, effect).size()));
        }
    for (const zarn::RCPtr<SetupItem>& channel : doc.channels) {
        out.push_back(events.eventSlotForChannel(channel));
        out.push_back(static_cast<int64_t>(events.eventGaugesForChannel(channel).size()));
    }
    for (int key = kFirstSlot; key < kFirstSlot + kSlots; ++key) {
        // Two different questions: the peer answers the first from the events of pages 0 to 15 and
        // the second from the gauges of page 0. The bools go in as 0 or 1, just what EXISTS
        // returns.
        out.push_back(events.isKeyUsed(key));
        out.push_back(events.isSlotInUse(key));
    }
    return out;
}

// Gives 14 strings, the short text and then the long text of each timer, all for kAppliedEffect.
// peerTexts keeps the same order.
std::vector<zarn::String> documentTexts(Document& doc)
{
    std::vector<zarn::String> out;
    for (int t = 0; t < kTimers; ++t) {
        const channels::Trigger trigger = doc.trigger(t, kAppliedEffect);
        out.push_back(channels::describeShort(trigger));
        out.push_back(channels::describeLong(trigger));
    }
    return out;
}

// Holds the wanted channels of each page by name, with neither timer nor effect in it; those come
// from the Trigger passed along with the cache. The channel order is that of appliedChannels,
// which peerApply walks too.
channels::TriggerPageCache appliedCache()
{
    channels::TriggerPageCache cache;
    for (int page = 0; page < kPages; ++page)
        for (const int c : appliedChannels(page))
            cache[static_cast<uint16_t>(page)].push_back(channels::triggerChannelEntry(zarn::fromUtf8(channelName(c))));
    return cache;
}

// Each page's (key, action) pairs of the timer's events of the effect, sorted.
using PageEvents = std::vector<std::vector<std::pair<int, int>>>;

PageEvents documentEventsOf(Document& doc, int t, uint8_t effect)
{
    channels::UserEvents events(doc.model.get());
    PageEvents pages(kPages);
    for (uint16_t page = 0; page < kPages; ++page) {
        for (const auto& event : events.eventsOfTrigger(doc.timers[static_cast<size_t>(t)], effect, page)) {
            uint16_t action = 0;
            event->getValueTP(VID_IDNUM, &action);
            pages[page].emplace_back(keyOf(event), action);
        }
        // Sorted because the two sides may add events in a different order, and the comparison is
        // about which events exist.
        std::sort(pages[page].begin(), pages[page].end());
    }
    return pages;
}

// --- the peer ---

using Statement = vantic::bench::SqliteStatement;
using vantic::bench::execSql;

// Events (kind 0) and gauges (kind 1) of every page as rows in id order; a
// gauge's target is its channel, whose name it carries.
struct Peer {
    Peer()
    {
        // An in-memory database belongs to its connection, so each Peer starts empty and its rows
        // vanish when it is closed.
        sqlite3_open(":memory:", &db);
        // items_trigger serves the lookups by page, timer and effect, and items_key those by page
        // and key. Both start with kind, which keeps gauges and events apart in the shared table.
        execSql(db, "CREATE TABLE items(id INTEGER PRIMARY KEY, kind INTEGER, page INTEGER, key INTEGER, effect INTEGER,"
                 " action INTEGER, target INTEGER, priority INTEGER, gkind INTEGER, name TEXT);"
                 "CREATE INDEX items_trigger ON items(kind, page, target, effect);"
                 "CREATE INDEX items_key ON items(kind, page, key);");
        execSql(db, "BEGIN");
        {
            // Gauges go in first and get the lower ids. The block ends the life of both statements
            // before the COMMIT.
            Statement gauge(db, "INSERT INTO items(kind, page, key, target, gkind, name) VALUES(1, 0, ?, ?, 16, ?)");
            for (int c = 0; c < kSlots; ++c) {
                gauge.bind(1, kFirstSlot + c).bind(2, kChannelId + c).bind(3, channelName(c)).run();
            }
            Statement event(db, "INSERT INTO items(kind, page, key, effect, action, target, priority)"
                                " VALUES(0, ?, ?, ?, ?, ?, ?)");
            // Inserting in the order of eventsOfSetup makes ORDER BY id return events in the
            // document's item order.
            for (const Event& e : eventsOfSetup())
                event.bind(1, e.page).bind(2, e.key).bind(3, e.effect).bind(4, e.action).bind(5, kTimerId + e.timer)
                    .bind(6, e.priority)
                    .run();
        }
        execSql(db, "COMMIT");
        // The copy includes the ids, so restore brings back the row order along with the content.
        // It is taken after the COMMIT, when the rows are complete.
        execSql(db, "CREATE TEMP TABLE saved AS SELECT * FROM items");
        // Lets peerApply start from channel names, as the document does with its cache entries.
        for (int c = 0; c < kSlots; ++c)
            channelIds[channelName(c)] = kChannelId + c;
    }
    ~Peer() { sqlite3_close(db); }
    // The rows as they were before an apply.
    void restore() { execSql(db, "DELETE FROM items; INSERT INTO items SELECT * FROM saved;"); }

    sqlite3* db = nullptr;
    std::map<std::string, int> channelIds;
};

// The statements are prepared anew on each call, so preparing them is part of the measured time,
// just as documentQueries builds its UserEvents on each call.
std::vector<int64_t> peerQueries(Peer& peer)
{
    // A slot key is one from 100 to 254; below 100 are the buttons, and 255 is left out. The same
    // condition comes back in the gauge queries and in peerApply.
    Statement slots(peer.db, "SELECT key FROM items WHERE kind = 0 AND page = ? AND target = ? AND effect = ?"
                             " AND key >= 100 AND key <> 255 ORDER BY id");
    Statement ofKey(peer.db, "SELECT count(*) FROM items WHERE kind = 0 AND page = ? AND target = ? AND effect = ?"
                             " AND key = ?");
    Statement buttons(peer.db, "SELECT count(*) FROM items WHERE kind = 0 AND page = 0 AND target = ? AND effect = ?"
                               " AND key < 100");
    Statement gauges(peer.db, "SELECT key FROM items WHERE kind = 1 AND page = 0 AND gkind = 16 AND target = ?"
                              " AND key >= 100 AND key <> 255 ORDER BY id");
    Statement used(peer.db, "SELECT EXISTS(SELECT 1 FROM items WHERE kind = 0 AND page BETWEEN 0 AND 15 AND key = ?)");
    Statement held(peer.db, "SELECT EXISTS(SELECT 1 FROM items WHERE kind = 1 AND page = 0 AND key = ?)");
    std::vector<int64_t> out;
    for (int t = 0; t < kTimers; ++t)
        for (const uint8_t effect : kEffects) {
            for (int page = 0; page < kPages; ++page) {
                int64_t count = 0;
                int64_t keys = 0;
                slots.bind(1, page).bind(2, kTimerId + t).bind(3, effect);
                while (slots.step()) {
                    ++count;
                    keys += slots.column(0);
                }
                // The statement has to be reset before the next round binds new values, as SQLite
                // refuses to bind while a statement is still being stepped.
                slots.reset();
                out.push_back(count);
                out.push_back(keys);
                ofKey.bind(1, page).bind(2, kTimerId + t).bind(3, effect).bind(4, 1);
                // count(*) without GROUP BY yields exactly one row, even for no matches, so the
                // result of step needs no test.
                ofKey.step();
                out.push_back(ofKey.column(0));
                ofKey.reset();
            }
            buttons.bind(1, kTimerId + t).bind(2, effect);
            buttons.step();
            out.push_back(buttons.column(0));
            buttons.reset();
        }
    for (int c = 0; c < kSlots; ++c) {
        gauges.bind(1, kChannelId + c);
        // Stays -1 for a channel without a gauge. With several gauges the one with the lowest id
        // gives the slot, while the count covers them all.
        int64_t first = -1;
        int64_t count = 0;
        while (gauges.step()) {
            if (count++ == 0)
                first = gauges.column(0);
        }
        gauges.reset();
        out.push_back(first);
        out.push_back(count);
    }
    for (int key = kFirstSlot; key < kFirstSlot + kSlots; ++key) {
        used.bind(1, key);
        used.step();
        out.push_back(used.column(0));
        used.reset();
        held.bind(1, key);
        held.step();
        out.push_back(held.column(0));
        held.reset();
    }
    return out;
}

// The document's texts, put together from the peer's rows: buttons by key,
// then the channels of the page's slot events (all on-change channels, shown
// by name).
std::vector<zarn::String> peerTexts(Peer& peer, const channels::UserEvents& names)
{
    Statement events(peer.db, "SELECT key, action FROM items WHERE kind = 0 AND page = ? AND target = ? AND effect = ?"
                              " ORDER BY id");
    Statement gaugeNames(peer.db, "SELECT name FROM items WHERE kind = 1 AND page = 0 AND key = ? ORDER BY id");
    std::vector<zarn::String> out;
    for (int t = 0; t < kTimers; ++t) {
        zarn::String shortText;
        zarn::String longText;
        int firstPage = -1;
        bool several = false;
        zarn::String noted;
        for (int page = 0; page <= kPages; ++page) {
            // The ordered map lists buttons by ascending key, whatever order their events come in.
            // The actions under one key keep the event order.
            std::map<int, std::vector<int>> byKey;
            std::vector<std::string> alarms;
            events.bind(1, page).bind(2, kTimerId + t).bind(3, kAppliedEffect);
            while (events.step()) {
                const int key = static_cast<int>(events.column(0));
                if (!names.isSlotKey(key)) {
                    byKey[key].push_back(static_cast<int>(events.column(1)));
                    continue;
                }
                // Runs inside the loop over the events, which works because each statement keeps
                // its own cursor. The channel names thus come in the order of the slot events.
                gaugeNames.bind(1, key);
                while (gaugeNames.step())
                    alarms.push_back(gaugeNames.text(0));
                gaugeNames.reset();
            }
            events.reset();
            zarn::String buttons;
            // With 200 events per page, Timer 1 has two button events of effect 2 on each page,
            // from i = 56 and i = 140. They give keys 4 and 5, both with action 2, so the part
            // reads as two button names, each followed by one action in brackets.
            for (const auto& [key, actions] : byKey) {
                if (!buttons.empty())
                    buttons += u", ";
                buttons += names.buttonName(key) + u" [";
                for (size_t i = 0; i < actions.size(); ++i)
                    buttons += (i ? zarn::String(u", ") : zarn::String()) + channels::actionName(actions[i]);
                buttons += u"]";
            }
            zarn::String pageShort = buttons;
            zarn::String pageLong = buttons;
            // The short text has room for one channel name; from two on a fixed phrase stands in.
            // Timer 1 has seven slot events of effect 2 on a full page and so gets the phrase,
            // while the long text below names each channel on a line of its own.
            if (!alarms.empty()) {
                if (!pageShort.empty())
                    pageShort += u" ";
                pageShort += alarms.size() == 1 ? zarn::fromUtf8(alarms.front())
                                                : zarn::translate(u"{ Multiple Alarms }").str();
            }
            for (const std::string& alarm : alarms)
                pageLong += u"\n" + zarn::fromUtf8(alarm);
            if (!pageShort.empty()) {
                // The first page with a text sets the pattern. Any later one makes it several
                // pages, and a differing text turns the note into the mixed phrase, which then
                // stays. Timer 1 has the same short text on each full page, so it ends as
                // "Multiple Screens" with that text.
                if (firstPage < 0) {
                    firstPage = page;
                    noted = pageShort;
                } else {
                    several = true;
                    if (pageShort != noted)
                        noted = zarn::translate(u"{ Mixed Configurations }").str();
                }
            }
            if (!pageLong.empty()) {
                if (!longText.empty())
                    longText += u"\n\n";
                longText += zarn::translate(u"Screen %0:\n").arg(page).str() + pageLong;
            }
        }
        // A trigger without events on any page leaves both texts empty.
        if (firstPage >= 0)
            shortText = several ? zarn::translate(u"Multiple Screens: %0").arg(noted).str()
                                : zarn::translate(u"Screen %0: %1").arg(firstPage).arg(noted).str();
        out.push_back(shortText);
        out.push_back(longText);
    }
    return out;
}

// The timer's trigger set as the document's apply sets it, in one transaction.
void peerApply(Peer& peer, const std::set<uint8_t>& triggerButtons)
{
    sqlite3* db = peer.db;
    // The id of timer 0, the same one the document's apply gets through trigger(0,
    // kAppliedEffect).
    const int64_t target = kTimerId;
    execSql(db, "BEGIN");
    {
        Statement dropKey(db, "DELETE FROM items WHERE kind = 0 AND page = ? AND target = ? AND effect = ? AND key = ?");
        Statement slotOf(db, "SELECT key FROM items WHERE kind = 1 AND page = 0 AND gkind = 16 AND target = ?"
                             " AND key >= 100 AND key <> 255 ORDER BY id LIMIT 1");
        Statement existing(db, "SELECT id, key FROM items WHERE kind = 0 AND page = ? AND target = ? AND effect = ?"
                               " AND key >= 100 AND key <> 255");
        Statement drop(db, "DELETE FROM items WHERE id = ?");
        // Asks for any gauge of page 0, whatever its gkind, because a slot held by another kind of
        // gauge is not free either.
        Statement held(db, "SELECT key FROM items WHERE kind = 1 AND page = 0");
        Statement addGauge(db, "INSERT INTO items(kind, page, key, target, gkind, name) VALUES(1, 0, ?, ?, 16, ?)");
        Statement found(db, "SELECT 1 FROM items WHERE kind = 0 AND page = ? AND key = ? AND effect = ? AND action = 3"
                            " AND target = ? LIMIT 1");
        Statement highest(db, "SELECT coalesce(max(priority), 0) FROM items WHERE kind = 0 AND page = ?");
        Statement insert(db, "INSERT INTO items(kind, page, key, effect, action, target, priority)"
                             " VALUES(0, ?, ?, ?, 3, ?, ?)");
        // ?1 is one parameter used twice, so a single bind fills both places.
        Statement prune(db, "DELETE FROM items WHERE kind = 1 AND page = ?1 AND gkind = 16 AND key >= 100 AND key <> 255"
                            " AND NOT EXISTS(SELECT 1 FROM items AS e WHERE e.kind = 0 AND e.key = items.key"
                            " AND (e.page = ?1 OR e.page BETWEEN 0 AND 15))");
        for (int page = 0; page < kPages; ++page) {
            // Button events of this trigger give way to the channel selection. A button without
            // such an event simply matches no row.
            for (const uint8_t key : triggerButtons)
                dropKey.bind(1, page).bind(2, target).bind(3, kAppliedEffect).bind(4, key).run();
            std::vector<int64_t> slots;
            for (const int c : appliedChannels(page)) {
                const std::string name = channelName(c);
                const int64_t channel = peer.channelIds.at(name);
                slotOf.bind(1, channel);
                // The result and the slot are read before the reset, since the row is gone after
                // it.
                const bool has = slotOf.step();
                const int64_t slot = has ? slotOf.column(0) : -1;
                slotOf.reset();
                if (has) {
                    slots.push_back(slot);
                    continue;
                }
                // The lowest slot no gauge of page 0 holds, as the document allocates it.
                std::vector<bool> taken;
                std::vector<int64_t> keys;
                while (held.step())
                    keys.push_back(held.column(0));
                held.reset();
                // Among n held slots the lowest free one is at most 100 + n, so n flags are
                // enough. With 100, 101 and 103 held, 103 falls outside the three flags and the
                // first free one is 102. With 100, 101 and 102 held, find returns the end and the
                // result is 103.
                taken.assign(keys.size(), false);
                for (const int64_t key : keys)
                    if (key - kFirstSlot >= 0 && static_cast<size_t>(key - kFirstSlot) < taken.size())
                        taken[static_cast<size_t>(key - kFirstSlot)] = true;
                const int64_t fresh = kFirstSlot + (std::find(taken.begin(), taken.end(), false) - taken.begin());
                // 255 is not a slot to the queries above, so 254 is the last one that may be given
                // out.
                vantic::bench::require(fresh <= 254, "no more event slots");
                addGauge.bind(1, fresh).bind(2, channel).bind(3, name).run();
                slots.push_back(fresh);
            }
            // The ids are collected first and deleted after the reset, so that no row is removed
            // from the table while the SELECT is still walking it.
            std::vector<int64_t> stale;
            existing.bind(1, page).bind(2, target).bind(3, kAppliedEffect);
            while (existing.step())
                if (std::find(slots.begin(), slots.end(), existing.column(1)) == slots.end())
                    stale.push_back(existing.column(0));
            existing.reset();
            for (const int64_t id : stale)
                drop.bind(1, id).run();
            // A slot event that is already there keeps its row and with it its priority; only the
            // missing ones are added.
            for (const int64_t slot : slots) {
                found.bind(1, page).bind(2, slot).bind(3, kAppliedEffect).bind(4, target);
                const bool there = found.step();
                found.reset();
                if (there)
                    continue;
                // Asked again for each insert, as the previous one has raised the maximum. On a
                // full page event 199 belongs to Timer 4 and stays with priority 200, so the new
                // events get 201, 202 and so on, capped at the 16-bit limit.
                highest.bind(1, page);
                highest.step();
                const int64_t priority = std::min<int64_t>(highest.column(0) + 1, 0xFFFF);
                highest.reset();
                insert.bind(1, page).bind(2, slot).bind(3, kAppliedEffect).bind(4, target).bind(5, priority).run();
            }
            // Must follow the inserts, or gauges whose slots are about to be used would be
            // dropped. Gauges exist on page 0 alone, so the first round is the one that finds
            // rows. A later page that wants a channel dropped there gets a new slot through the
            // branch above.
            prune.bind(1, page).run();
        }
    }
    execSql(db, "COMMIT");
}

// Needs no ORDER BY, since the pairs are sorted below as in documentEventsOf.
PageEvents peerEventsOf(Peer& peer, int t, uint8_t effect)
{
    Statement events(peer.db, "SELECT key, action FROM items WHERE kind = 0 AND page = ? AND target = ? AND effect = ?");
    PageEvents pages(kPages);
    for (int page = 0; page < kPages; ++page) {
        events.bind(1, page).bind(2, kTimerId + t).bind(3, effect);
        while (events.step())
            pages[static_cast<size_t>(page)].emplace_back(static_cast<int>(events.column(0)),
                                                          static_cast<int>(events.column(1)));
        events.reset();
        std::sort(pages[static_cast<size_t>(page)].begin(), pages[static_cast<size_t>(page)].end());
    }
    return pages;
}

// Both sides answer alike before anything is timed.
void checkEqual()
{
    // The static makes the check run once per process, in whichever benchmark comes first and
    // outside its timed loop.
    static const bool checked = [] {
        Document doc;
        Peer peer;
        // Queries and texts are compared first, on the untouched setup, because the apply below
        // changes both sides.
        vantic::bench::require(documentQueries(doc) == peerQueries(peer), "the queries' answers differ");
        const std::vector<zarn::String> texts = documentTexts(doc);
        vantic::bench::require(texts == peerTexts(peer, channels::UserEvents(doc.model.get())),
                               "the trigger texts differ: " + zarn::toUtf8(texts.front()));
        channels::applyTriggerSelection(doc.trigger(0, kAppliedEffect), u"Timer 1", appliedCache());
        peerApply(peer, doc.model->displayTypeInfo().triggerButtons);
        // The history is new with this Document, so position 1 means that the changes to all 16
        // pages went in as a single step.
        vantic::bench::require(doc.history.position() == 1, "the apply is not one undo step");
        const PageEvents ours = documentEventsOf(doc, 0, kAppliedEffect);
        const PageEvents theirs = peerEventsOf(peer, 0, kAppliedEffect);
        vantic::bench::require(ours == theirs, "the applied triggers differ");
        return true;
    }();
    benchmark::DoNotOptimize(checked);
}

void BM_UserEventsQueries(benchmark::State& state)
{
    // Has to come before the Document below. The check builds a Document of its own, and its
    // destructor withdraws the installed factory, which would hit one that is already open.
    checkEqual();
    Document doc;
    for (auto _ : state)
        benchmark::DoNotOptimize(documentQueries(doc));
}
BENCHMARK(BM_UserEventsQueries)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

void BM_SqliteUserEventsQueries(benchmark::State& state)
{
    checkEqual();
    Peer peer;
    for (auto _ : state)
        benchmark::DoNotOptimize(peerQueries(peer));
}
BENCHMARK(BM_SqliteUserEventsQueries)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

void BM_TriggerRowTexts(benchmark::State& state)
{
    checkEqual();
    Document doc;
    for (auto _ : state)
        benchmark::DoNotOptimize(documentTexts(doc));
}
BENCHMARK(BM_TriggerRowTexts)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

void BM_SqliteTriggerRowTexts(benchmark::State& state)
{
    checkEqual();
    Peer peer;
    // Supplies only the button names and the test for slot keys; the events and gauges come from
    // the peer's rows. It is opened outside the loop and adds nothing to the time.
    const Document doc;
    const channels::UserEvents names(doc.model.get());
    for (auto _ : state)
        benchmark::DoNotOptimize(peerTexts(peer, names));
}
BENCHMARK(BM_SqliteTriggerRowTexts)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

void BM_ApplyTriggerSelection(benchmark::State& state)
{
    checkEqual();
    Document doc;
    // Built once ahead of the loop, so that only the apply itself is timed.
    const channels::TriggerPageCache cache = appliedCache();
    for (auto _ : state) {
        channels::applyTriggerSelection(doc.trigger(0, kAppliedEffect), u"Timer 1", cache);
        state.PauseTiming();
        // Undoing with the clock stopped gives each round the same starting point. Without it the
        // second round would find the selection already set and have far less to do.
        doc.history.undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ApplyTriggerSelection)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

void BM_SqliteApplyTriggerSelection(benchmark::State& state)
{
    checkEqual();
    Peer peer;
    // The button events of the setup use no keys but these four, so this set removes each button
    // event the trigger has.
    const std::set<uint8_t> buttons{kButtons.begin(), kButtons.end()};
    for (auto _ : state) {
        peerApply(peer, buttons);
        state.PauseTiming();
        // Plays the part of the undo on the document's side, and is kept out of the timing for the
        // same reason.
        peer.restore();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SqliteApplyTriggerSelection)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

// The benchmarks are named by strings here, so renaming one of the functions means changing its
// string as well; the compiler does not connect the two.
VANTIC_BENCH_RATIO("BM_UserEventsQueries", "BM_SqliteUserEventsQueries", "user events: trigger and slot queries");
VANTIC_BENCH_RATIO("BM_TriggerRowTexts", "BM_SqliteTriggerRowTexts", "user events: seven trigger rows' texts");
VANTIC_BENCH_RATIO("BM_ApplyTriggerSelection", "BM_SqliteApplyTriggerSelection",
                   "user events: a trigger set on 16 pages");

} // namespace userevents
} // namespace
