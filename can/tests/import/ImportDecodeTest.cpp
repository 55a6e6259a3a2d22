// Every signal of the DBC corpus read by our reader, imported by ImportDbc
// onto a CAN FD display and read back from its setup items by the reference
// frame decoder, against python3-canmatrix's decoding of the same files and
// the same random frames (decode_reference.py, one python3 for the run).
//
// Compared, per signal and frame: the raw value (integers exactly, floats
// bit for bit), the factor and offset (the stored doubles against
// canmatrix's decimals read as doubles: exactly), the physical value (to a
// few units of the last place: canmatrix computes in decimals, the display
// in doubles), the value text (exactly, by the raw value), and for simply
// multiplexed frames whether the signal is carried at all. Identifiers and
// the CAN FD mark are checked once per signal.

#include "../dbc/CorpusFiles.h"
#include "ImportFixture.h"

#include <can/dbc/DbcReader.h>
#include <can/import/ImportDbc.h>
#include <can/import/ImportDbcModel.h>
#include <can/testing/ReferenceFrameDecoder.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include "zarn/os/ProcessSystem.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using can::testing::RawValue;
using can::testing::ReceiveSignal;

namespace {

// Goes to the script as text, its first argument. A fixed value lets a mismatch be met again on
// the same frames in the next run.
constexpr const char* kSeed = "87";
constexpr int kFramesPerMessage = 3;
// A display model with CAN FD (the VX6-43), so that no signal is skipped.
constexpr const char* kCanFdDisplayFile = "vx6-43";

// --- canmatrix's side ---

struct RefSignal {
    std::string name;
    // Set when the script names the signal but gives no values for it. The fields below then keep
    // their defaults, and compareFile checks just that our decoder finds no raw value either.
    bool refused = false;
    // -1: canmatrix could not decode the frame as a whole, so it did not say.
    int decoded = -1;
    // Kept as the text the script wrote: an integer of up to 64 bits would lose its low digits
    // past 2^53 if it went through a double.
    std::string raw;
    std::string factor;
    std::string offset;
    std::string physical;
    // 0 means canmatrix read no value table for this signal, which compareFile tells apart from a
    // table that has no entry for the raw value.
    int tableEntries = 0;
    // Without a value when the script wrote "-", which differs from an entry whose text is empty.
    std::optional<std::string> textByRaw;
    std::optional<std::string> namedValue;
};

// One frame's bytes together with what canmatrix decoded from exactly those bytes. The signals of
// a message are therefore repeated in each of its payloads.
struct RefPayload {
    std::vector<uint8_t> bytes;
    std::vector<RefSignal> signals;
};

// The identifier and its extended flag are held apart here, while our frames carry the flag in bit
// 31. compoundId brings both to one form.
struct RefFrame {
    uint32_t id = 0;
    bool extended = false;
    int size = 0;
    int multiplexKind = 0;
    bool fd = false;
    std::string name;
    bool error = false;
    std::vector<RefPayload> payloads;
};

struct RefFile {
    std::string path;
    // Tells a file that canmatrix also finds empty from one that our side alone refuses.
    int frames = 0;
    int signals = 0;
    int tables = 0;
    double loadSeconds = 0;
    std::vector<RefFrame> frameList;
};

// Splits one line of the script's output. With a count of 3, "signal RPM refused: too long" gives
// "signal", "RPM" and "refused: too long", so a last field may hold blanks. A line with fewer
// words gives a shorter vector, and the callers' at() then throws instead of reading past it.
std::vector<std::string> words(const std::string& line, size_t count)
{
    // The first count - 1 words split by single blanks; the last takes the rest.
    std::vector<std::string> out;
    size_t at = 0;
    // The sum stands on the left so that a count of 0 cannot wrap below zero; the whole line is
    // then the single word.
    while (out.size() + 1 < count) {
        const size_t blank = line.find(' ', at);
        if (blank == std::string::npos)
            break;
        out.push_back(line.substr(at, blank - at));
        at = blank + 1;
    }
    out.push_back(line.substr(at));
    return out;
}

// Texts come as hex digits so that blanks and line breaks in them cannot upset the splitting into
// words. "4F6E" gives "On", "-" gives no value, and an empty word gives an empty text.
std::optional<std::string> fromHex(const std::string& hex)
{
    if (hex == "-")
        return std::nullopt;
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// "00FF10" gives the bytes 0, 255 and 16. An empty word gives an empty payload, and a pair that
// does not start with a hex digit makes stoi throw.
std::vector<uint8_t> payloadBytes(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Runs the script once over the files; its whole output.
std::string runReference(const std::vector<std::string>& files, std::string& failure)
{
    // A problem is told through failure, with the output as far as it was read. The caller must
    // look at failure first, since an empty output alone does not say what happened.
    const std::string python = CAN_TESTS_PYTHON3;
    if (python.empty() || !fs::exists(python)) {
        failure = "no /usr/bin/python3 (python3-canmatrix is needed)";
        return {};
    }
    // The seed and the frame count come before the files, so the script can take every argument
    // after them as a path.
    std::vector<std::string> argv{python, CAN_TESTS_DECODE_REFERENCE, kSeed, std::to_string(kFramesPerMessage)};
    argv.insert(argv.end(), files.begin(), files.end());
    zarn::ChildHandles child = zarn::realProcessSystem().spawn(argv, true);
    // Nothing is written to the script, so its input is let go before the reading starts.
    child.input.reset();
    std::string output;
    for (;;) {
        // The two minutes run anew for each chunk: they limit how long the script may stay silent,
        // not how long the whole run takes.
        pollfd ready{child.output.get(), POLLIN, 0};
        const int polled = ::poll(&ready, 1, 120'000);
        // A signal that interrupts the wait is no result; the wait starts again with its full
        // time.
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled == 0) {
            failure = "decode_reference.py gave nothing for two minutes";
            break;
        }
        char chunk[65536];
        const ssize_t n = ::read(child.output.get(), chunk, sizeof chunk);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // 0 is the end of the output. A read error ends the loop too, and what was read so far is
        // then judged by the exit status and by parseReference's look for the closing line.
        if (n <= 0)
            break;
        output.append(chunk, static_cast<size_t>(n));
    }
    // Reaped after the output is drained: a child blocked on a full pipe would never exit if it
    // were waited for first.
    const zarn::ChildEnd end = zarn::realProcessSystem().reap(child);
    // A timeout found above keeps its own message, as the exit status of such a run says less. The
    // output is cut to its first 2000 characters to keep the failure readable.
    if (failure.empty() && (end.kind != zarn::ChildEnd::Kind::Exited || end.value != 0))
        failure = "decode_reference.py failed (" + std::to_string(end.value) + "): " + output.substr(0, 2000);
    return output;
}

// Builds the tree from a flat list of lines: a frame belongs to the last file, a payload to the
// last frame, a signal to the last payload. The order of the lines is thus part of the format. A
// line without its parent matches no branch and ends the parse as an unknown line, with the files
// read so far returned.
std::vector<RefFile> parseReference(const std::string& output, std::string& failure)
{
    std::vector<RefFile> files;
    std::istringstream in(output);
    std::string line;
    bool ended = false;
    bool started = false;
    while (std::getline(in, line)) {
        // A line without a blank, such as "end", is its own kind: find gives npos, and substr then
        // takes the whole line.
        const std::string kind = line.substr(0, line.find(' '));
        if (kind == "canmatrix") {
            started = true;
        } else if (kind == "file") {
            const auto w = words(line, 6);
            RefFile file;
            file.path = w.at(1);
            file.frames = std::stoi(w.at(2));
            file.signals = std::stoi(w.at(3));
            file.tables = std::stoi(w.at(4));
            file.loadSeconds = std::stod(w.at(5));
            files.push_back(std::move(file));
        } else if (kind == "frame" && !files.empty()) {
            // The name is the last of the seven words, so it may contain blanks.
            const auto w = words(line, 7);
            RefFrame frame;
            frame.id = static_cast<uint32_t>(std::stoul(w.at(1)));
            frame.extended = w.at(2) == "1";
            frame.size = std::stoi(w.at(3));
            frame.multiplexKind = std::stoi(w.at(4));
            frame.fd = w.at(5) == "1";
            frame.name = w.at(6);
            files.back().frameList.push_back(std::move(frame));
        } else if (kind == "payload" && !files.empty() && !files.back().frameList.empty()) {
            // Starts with no signals; the signal lines that follow fill it until the next payload,
            // frame or file line.
            files.back().frameList.back().payloads.push_back({payloadBytes(words(line, 2).at(1)), {}});
        } else if (kind == "error" && !files.empty() && !files.back().frameList.empty()) {
            files.back().frameList.back().error = true;
        } else if (kind == "signal" && !files.empty() && !files.back().frameList.empty() &&
                   !files.back().frameList.back().payloads.empty()) {
            const auto w = words(line, 10);
            RefSignal signal;
            signal.name = w.at(1);
            // Two words are a bare name with no verdict behind it and count as refused, like a
            // third word that starts with "refused". This is tested before the later fields are
            // read, because a refused line does not have them and at() would throw.
            if (w.size() == 2 || w.at(2).rfind("refused", 0) == 0) {
                signal.name = words(line, 3).at(1);
                signal.refused = true;
            } else {
                // 1 says the frame carries the signal, 0 that it does not, and "-" leaves it open,
                // so the multiplexing check passes over it.
                signal.decoded = w.at(2) == "-" ? -1 : std::stoi(w.at(2));
                signal.raw = w.at(3);
                signal.factor = w.at(4);
                signal.offset = w.at(5);
                signal.physical = w.at(6);
                signal.tableEntries = std::stoi(w.at(7));
                signal.textByRaw = fromHex(w.at(8));
                signal.namedValue = fromHex(w.at(9));
            }
            files.back().frameList.back().payloads.back().signals.push_back(std::move(signal));
        } else if (kind == "end") {
            ended = true;
        } else {
            failure = "decode_reference.py wrote an unknown line: " + line.substr(0, 200);
            return files;
        }
    }
    // The opening and the closing line must both be there. Output that was cut off between two
    // lines would otherwise pass for a complete, shorter reference.
    if (!started || !ended)
        failure = "decode_reference.py did not finish its output: " + output.substr(0, 2000);
    return files;
}

// Text that is no number, or one out of a double's range, leaves NaN, which equals nothing and so
// shows up as a mismatch in the factor, offset and physical checks. from_chars ignores the locale
// and rounds to the nearest double, which is what lets factors be compared exactly.
double parseDouble(const std::string& text)
{
    double value = std::numeric_limits<double>::quiet_NaN();
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// --- our side ---

struct Imported {
    // Both pointers point into the database of compareFile's model and are valid as long as that
    // model lives.
    const sdb::frame* frame = nullptr;
    const sdb::signal* signal = nullptr;
    // Stays empty when no channel reads the source or the source cannot be read. That is recorded
    // as a mismatch once, and the per-signal checks then pass over the entry.
    std::optional<ReceiveSignal> decoded;
    // The text channel of an enumerated signal, and its numeric twin's conversion.
    bool hasTextChannel = false;
    can::testing::Conversion twin;
};

// One tally is carried through all files. Mismatches make the test fail at its end, while notes
// are printed and have no say in the result.
struct Tally {
    int files = 0;
    int messages = 0;
    int signals = 0;
    long frames = 0;
    long values = 0;
    long texts = 0;
    long multiplexChecks = 0;
    // Our signals canmatrix has no frame or signal for, so nothing to compare.
    long uncompared = 0;
    // What the compared signals cover.
    std::map<std::string, long> covered;
    long namedValueDiffers = 0;
    // Physical values within the tolerance but not the same double.
    long physicalInexact = 0;
    std::map<std::string, long> mismatchKinds;
    std::vector<std::string> mismatches;
    // What canmatrix gets wrong and we do not, and what the Part decides
    // differently: reported, not failed.
    std::map<std::string, long> noteKinds;
    std::vector<std::string> notes;

    // Counts each case but keeps the text of the first three of a kind: seven cases give a count
    // of 7 and three lines.
    void note(const std::string& kindName, const std::string& where)
    {
        ++noteKinds[kindName];
        if (noteKinds[kindName] <= 3)
            notes.push_back(kindName + ": " + where);
    }

    // Records instead of failing at once, so one run shows the differences of the whole corpus.
    // The first five of a kind are kept as text, the rest are counted.
    void mismatch(const std::string& kindName, const std::string& where)
    {
        ++mismatchKinds[kindName];
        if (mismatchKinds[kindName] <= 5)
            mismatches.push_back(kindName + ": " + where);
    }
};

// A fresh setup file of a CAN FD display with two CAN ports per corpus file.
class ImportDecodeTest : public importtest::ImportFixture {
protected:
    // The old model loses its undo handler before it is released, and the history is emptied
    // before the next setup opens, so no step of one file reaches into the next. The reference
    // returned is to the fixture's own member: the next call changes what it points to.
    const std::shared_ptr<SetupModel>& freshSetup()
    {
        if (model)
            model->setUndoHandler(nullptr);
        model.reset();
        history.clear();
        open(kCanFdDisplayFile);
        return model;
    }
};

std::vector<std::string> corpusFiles()
{
    std::vector<std::string> files;
    for (const fs::path& file : cantest::corpusDbcFiles())
        files.push_back(file.string());
    return files;
}

// canmatrix's compound identifier: bit 31 marks an extended one, the
// identifier is the low 29 bits whatever the flag (so a standard frame may
// keep bits past the eleventh).
uint32_t compoundId(uint32_t id, bool extended)
{
    // Makes one key for both sides: the extended 0x18FEF100 becomes 0x98FEF100, whether bit 31 was
    // already set in the identifier or came as a separate flag.
    return (id & 0x1FFFFFFFu) | (extended ? 0x80000000u : 0u);
}

// Reads the file with our reader and imports everything onto port 0 of the
// fresh setup, then compares.
void compareFile(const RefFile& ref, Tally& tally, const std::shared_ptr<SetupModel>& setup)
{
    const std::string fileName = fs::path(ref.path).filename().string();
    SCOPED_TRACE(fileName);
    // An ASSERT leaves just this function, so the test goes on with the next file and still fails
    // at its end.
    ASSERT_TRUE(setup);
    ASSERT_TRUE(setup->displayTypeInfo().hasCANFD);
    can::ImportDbcModel model;
    {
        // The parser fills the model's database directly, so buildTree has to follow before
        // anything can be imported. Binary mode hands the parser the bytes as they are in the
        // file.
        std::ifstream in(ref.path, std::ios::binary);
        std::vector<sdb::dbc::warning> warnings;
        ASSERT_TRUE(sdb::dbc::parse(model.database(), in, &warnings)) << fileName;
    }
    try {
        model.buildTree();
    } catch (const std::exception& error) {
        // Both sides must find the file empty. If canmatrix has a frame or our database has a
        // network, the refusal is a mismatch.
        if (ref.frames == 0 && model.database().network_count() == 0) {
            // A file of IMPORT comments only: canmatrix finds no frame either.
            tally.note("a file without frames", fileName);
            // Counted here because this path returns before the count further down.
            ++tally.files;
        } else {
            tally.mismatch("the tree refused the database", fileName + ": " + error.what());
        }
        setup->setUndoHandler(nullptr);
        return;
    }
    {
        // The block ends the import and its task before the setup is read back below.
        can::UserTask task(zarn::String(u"Import CAN"), nullptr, setup);
        // Names repeat across messages (COUNTER, CHECKSUM): each gets a number.
        can::ImportDbc import(model, 0, can::ImportDbc::ImportMode, task, [](const can::ImportCan::Conflict&) {
            return can::ImportCan::ResolutionResult{can::ImportCan::Rename, true};
        });
        try {
            import.run();
        } catch (const std::exception& error) {
            tally.mismatch("the import threw", fileName + ": " + error.what());
            return;
        }
        // The display has CAN FD, so nothing may be skipped. A skipped signal would also shift the
        // pairing by position that follows.
        EXPECT_EQ(import.skippedFdSignals(), 0);
    }

    // The import's order: networks, frames, signals; one source each, on the port.
    std::vector<Imported> imported;
    // A list for each identifier, since networks of one database may use the same one.
    std::map<uint32_t, std::vector<const sdb::frame*>> framesById;
    // Holds positions and not pointers, because the vector still grows while this map is filled.
    std::map<const sdb::signal*, size_t> indexOf;
    const sdb::database& db = model.database();
    for (size_t n = 0; n < db.network_count(); ++n) {
        const sdb::network* network = db.network_at(n);
        for (size_t f = 0; f < network->frame_count(); ++f) {
            const sdb::frame* frame = network->frame_at(f);
            framesById[compoundId(frame->id(), (frame->id() & 0x80000000u) != 0)].push_back(frame);
            for (size_t s = 0; s < frame->signal_count(); ++s) {
                indexOf[frame->signal_at(s)] = imported.size();
                // The walk goes in the order in which the import writes its sources, so entry i
                // here is source i on the port.
                imported.push_back({frame, frame->signal_at(s), std::nullopt, false, {}});
            }
        }
    }
    const zarn::RCPtr<SetupItem> port = setup->canPortItem(0);
    ASSERT_TRUE(port);
    // The pairing by position rests on equal counts. With one source more or less, each later
    // signal would be compared with its neighbour's, so the file is given up here.
    ASSERT_EQ(static_cast<size_t>(port->itemCount(TID_SOURCE)), imported.size());

    // Each source's channels: the one whose conversion decodes it, and for a
    // text channel its numeric twin.
    const zarn::RCPtr<SetupItem> root = setup->rootItem();
    // Gathers the channels in one pass over the outputs instead of searching all of them again for
    // each source. Channels without a source reference are passed over.
    std::map<OP5_ITEM, std::vector<zarn::RCPtr<SetupItem>>> channelsOf;
    for (int i = 0; i < root->itemCount(TID_OUTPUT); ++i) {
        const zarn::RCPtr<SetupItem> channel = root->item(TID_OUTPUT, i);
        if (const zarn::RCPtr<SetupItem> source = channel->getReference(1))
            channelsOf[source->storeItem()].push_back(channel);
    }
    for (size_t i = 0; i < imported.size(); ++i) {
        Imported& entry = imported[i];
        const zarn::RCPtr<SetupItem> source = port->item(TID_SOURCE, static_cast<int>(i));
        std::string name;
        source->getUtf8(VID_NAME, name);
        const std::string& wanted = entry.signal->info().name;
        // The import may have numbered a repeated name: for COUNTER, "COUNTER" and "COUNTER (1)"
        // pass, "COUNTER2" does not. This also confirms the pairing by position.
        EXPECT_TRUE(name == wanted || name.rfind(wanted + " (", 0) == 0) << name << " for " << wanted;
        zarn::RCPtr<SetupItem> main;
        for (const zarn::RCPtr<SetupItem>& channel : channelsOf[source->storeItem()]) {
            // A channel that does not state its type is taken as 1, a numeric one.
            uint16_t type = 1;
            if (channel->hasValue(VID_OUTPUT_TYPE))
                channel->getValueTP(VID_OUTPUT_TYPE, &type);
            // The text channel becomes main wherever it stands in the list, since its conversion
            // holds the table. Without one, the first numeric channel is main.
            if (type == 2) {
                entry.hasTextChannel = true;
                main = channel;
            } else {
                entry.twin = can::testing::readConversion(channel->getReference(65));
                if (!main)
                    main = channel;
            }
        }
        // The entry stays undecoded, so its signal adds no further mismatches below.
        if (!main) {
            tally.mismatch("no channel reads the source", fileName + " " + name);
            continue;
        }
        entry.decoded = can::testing::readReceiveSignal(main);
        if (!entry.decoded)
            tally.mismatch("source unreadable", fileName + " " + name);
    }

    // The multiplexor of each frame, among our sources.
    std::map<const sdb::frame*, const Imported*> multiplexorOf;
    // The first multiplexor of a frame is taken. The pointers into the vector are good from here
    // on because nothing is added to it any more.
    for (const Imported& entry : imported)
        if (entry.decoded && entry.decoded->multiplexor && !multiplexorOf.count(entry.frame))
            multiplexorOf[entry.frame] = &entry;

    ++tally.files;
    // Our frame of each of canmatrix's, by identifier and then name.
    std::vector<const sdb::frame*> matched;
    std::set<const sdb::frame*> matchedSet;
    for (const RefFrame& refFrame : ref.frameList) {
        const auto found = framesById.find(compoundId(refFrame.id, refFrame.extended));
        const sdb::frame* frame = nullptr;
        // The first frame with the identifier is the fallback, and one that also has the name
        // replaces it. For candidates A and B, the name B picks B and the name C stays with A, so
        // a differing name alone does not count as a missing frame.
        if (found != framesById.end())
            for (const sdb::frame* candidate : found->second)
                if (!frame || candidate->name() == refFrame.name)
                    frame = candidate;
        matched.push_back(frame);
        matchedSet.insert(frame);
    }
    // A signal of one of our frames that canmatrix lacks.
    const auto inUnmatchedFrame = [&](const std::string& name) {
        // Finds the signal among our frames that no canmatrix frame was matched to. A hit means
        // the signal is there but hangs under another message.
        for (const Imported& entry : imported)
            if (!matchedSet.count(entry.frame) && entry.signal->info().name == name)
                return true;
        return false;
    };
    int refSignals = 0;
    // A set of our own signals, so that one met twice counts once when the uncompared ones are
    // worked out at the end.
    std::set<const sdb::signal*> compared;
    for (size_t frameIndex = 0; frameIndex < ref.frameList.size(); ++frameIndex) {
        const RefFrame& refFrame = ref.frameList[frameIndex];
        const sdb::frame* frame = matched[frameIndex];
        const std::string where = fileName + " " + refFrame.name;
        if (!frame) {
            if (refFrame.size == 0 && refFrame.name == "VECTOR__INDEPENDENT_SIG_MSG")
                tally.note("the frame of unattached signals, which we leave out", where);
            else
                tally.mismatch("a frame canmatrix has and we lack", where);
            continue;
        }
        ++tally.messages;
        // Without a payload there is nothing to decode. The message is counted, and its signals
        // end up among the uncompared ones.
        if (refFrame.payloads.empty())
            continue;
        // The decoder's identifier marks an extended one in bit 29, unlike the bit 31 of
        // compoundId: extended 0x100 is expected as 0x20000100. A standard identifier is cut to
        // its 11 bits, so 0x900 is expected as 0x100.
        const uint32_t wantedId = refFrame.extended ? (refFrame.id | 0x20000000u) : (refFrame.id & 0x7FFu);

        // False during the first payload, true after it. Checks that do not depend on the bytes
        // run under it, once per signal and not once per frame.
        bool countedSignals = false;
        for (const RefPayload& payload : refFrame.payloads) {
            ++tally.frames;
            // Read with our own multiplexor's layout from this payload. It stays empty when the
            // frame has no multiplexor or the payload is too short for it. A signed value is
            // widened to 64 unsigned bits, so -1 becomes 0xFFFFFFFFFFFFFFFF.
            std::optional<uint64_t> multiplexValue;
            if (const auto mux = multiplexorOf.find(frame); mux != multiplexorOf.end())
                if (const auto raw = can::testing::extractRaw(mux->second->decoded->layout, payload.bytes))
                    multiplexValue = raw->kind == RawValue::Signed ? uint64_t(raw->signedValue) : raw->unsignedValue;
            for (const RefSignal& refSignal : payload.signals) {
                const sdb::signal* signal = frame->find_signal(refSignal.name);
                const std::string at = where + " " + refSignal.name;
                if (!signal) {
                    if (countedSignals)
                        continue;
                    if (inUnmatchedFrame(refSignal.name))
                        tally.note("canmatrix refused a frame line (a standard identifier past 11 bits) and gave its "
                                   "signals to the frame before",
                                   at);
                    else
                        tally.mismatch("a signal canmatrix has and we lack", at);
                    continue;
                }
                if (!countedSignals) {
                    ++refSignals;
                    compared.insert(signal);
                }
                const Imported& entry = imported[indexOf.at(signal)];
                if (!entry.decoded)
                    continue;
                const ReceiveSignal& ours = *entry.decoded;
                if (!countedSignals) {
                    // A signal counts under each label that fits it, so these counts add up to
                    // more than the number of signals.
                    ++tally.covered[ours.layout.littleEndian ? "Intel" : "Motorola"];
                    if (ours.layout.dataType == 0)
                        ++tally.covered["signed"];
                    if (ours.conversion.multiplier != 1.0 || ours.conversion.offset != 0.0)
                        ++tally.covered["scaled"];
                    if (entry.hasTextChannel)
                        ++tally.covered["value table"];
                    if (ours.source.multiplexed)
                        ++tally.covered["multiplexed"];
                    if (ours.multiplexor)
                        ++tally.covered["multiplexor"];
                    if (refFrame.extended)
                        ++tally.covered["extended identifier"];
                    if (ours.fd)
                        ++tally.covered["CAN FD"];
                    if (ours.layout.startBit > 255)
                        ++tally.covered["start bit past 255"];
                    if (ours.layout.length > 32)
                        ++tally.covered["longer than 32 bits"];
                    if (ours.source.canId != wantedId)
                        tally.mismatch("identifier", at);
                    // Longer than 8 bytes is CAN FD, whatever the frame format says.
                    if (ours.fd != (refFrame.fd || refFrame.size > 8))
                        tally.mismatch("CAN FD mark", at);
                    // A multiplexed signal keeps a copy of its multiplexor's position.
                    const auto mux = multiplexorOf.find(frame);
                    // Compared just where the multiplexor starts below bit 256.
                    if (ours.source.multiplexed && mux != multiplexorOf.end() &&
                        mux->second->decoded->layout.startBit < 256 &&
                        (ours.source.multiplexStartBit != mux->second->decoded->layout.startBit ||
                         ours.source.multiplexLength != mux->second->decoded->layout.length))
                        tally.mismatch("multiplexor position copy",
                                       at + " holds " + std::to_string(ours.source.multiplexStartBit) + "|" +
                                           std::to_string(ours.source.multiplexLength) + ", the multiplexor is at " +
                                           std::to_string(mux->second->decoded->layout.startBit) + "|" +
                                           std::to_string(mux->second->decoded->layout.length));
                }
                const auto raw = can::testing::extractRaw(ours.layout, payload.bytes);
                // Where canmatrix refuses the signal we must refuse it as well; a value of ours
                // here would come from bits the payload does not have.
                if (refSignal.refused) {
                    if (raw)
                        tally.mismatch("decoded a signal past the payload", at);
                    continue;
                }
                if (!raw) {
                    // Tells two causes apart. If the layout decodes once the payload is filled
                    // with zeros to 64 bytes, the longest a CAN FD frame can be, the signal just
                    // reached past the data. If it still fails, the layout itself is at fault.
                    std::vector<uint8_t> padded = payload.bytes;
                    padded.resize(64, 0);
                    if (can::testing::extractRaw(ours.layout, padded))
                        tally.note("a signal past its frame's DLC: canmatrix decodes the bits there are, we refuse", at);
                    else
                        tally.mismatch("raw value not decodable", at);
                    continue;
                }
                ++tally.values;
                // Raw value: integers as decimal texts, floats bit for bit.
                if (raw->kind == RawValue::Real) {
                    // NaN never equals itself, so two NaNs are accepted by a test of their own.
                    const double theirs = parseDouble(refSignal.raw);
                    if (!(raw->real == theirs || (std::isnan(raw->real) && std::isnan(theirs))))
                        tally.mismatch("raw value", at + " ours " + raw->text() + " theirs " + refSignal.raw);
                } else if (raw->text() != refSignal.raw) {
                    tally.mismatch("raw value", at + " ours " + raw->text() + " theirs " + refSignal.raw);
                }
                const double factor = parseDouble(refSignal.factor);
                const double offset = parseDouble(refSignal.offset);
                if (entry.hasTextChannel && !countedSignals && (factor != 1.0 || offset != 0.0))
                    tally.note("a scaled signal with a value table: the table stands in for factor and offset", at);
                // Three cases: we have a table and canmatrix none, both have one, or we have none.
                // The first can compare neither texts nor scaling and ends in a note.
                if (entry.hasTextChannel && refSignal.tableEntries == 0) {
                    if (!countedSignals)
                        tally.note("a value table canmatrix does not read", at);
                } else if (entry.hasTextChannel) {
                    // The text table stands in for the scaling; the numeric
                    // twin shows the raw value.
                    if (!ours.conversion.isTextTable)
                        tally.mismatch("text channel without a table", at);
                    if (entry.twin.multiplier != 1.0 || entry.twin.offset != 0.0)
                        tally.mismatch("value twin is scaled", at);
                    ++tally.texts;
                    // Null when the table has no entry for the raw value. Both sides having no
                    // text counts as agreement, and the texts are read after both are known to
                    // exist.
                    const std::string* text = ours.conversion.text(*raw);
                    if (bool(text) != bool(refSignal.textByRaw) || (text && *text != *refSignal.textByRaw))
                        tally.mismatch("value text", at + " raw " + refSignal.raw + " ours " +
                                                         (text ? *text : "-") + " theirs " +
                                                         refSignal.textByRaw.value_or("-"));
                    // Counted for the summary and no mismatch: named_value is looked up by the
                    // physical value, so a scaled signal can land on another entry.
                    if (refSignal.namedValue != refSignal.textByRaw)
                        ++tally.namedValueDiffers;
                } else {
                    if (ours.conversion.isTextTable)
                        tally.mismatch("table without value descriptions", at);
                    if (refSignal.tableEntries > 0)
                        tally.mismatch("a value table we lack", at);
                    if (ours.conversion.multiplier != factor || ours.conversion.offset != offset)
                        tally.mismatch("factor or offset", at + " ours " + std::to_string(ours.conversion.multiplier) +
                                                               "," + std::to_string(ours.conversion.offset) +
                                                               " theirs " + refSignal.factor + "," + refSignal.offset);
                    // canmatrix's decimals against the display's doubles.
                    const double physical = ours.conversion.physical(*raw);
                    const double theirs = parseDouble(refSignal.physical);
                    // The tolerance follows the size of the terms, not of the result. With raw
                    // 400, factor 0.1 and offset -40 the result is about 0, yet the terms add up
                    // to 80, which allows about 7e-14. Measured against the result, the rounding
                    // left by the subtraction would fail.
                    const double scale = std::fabs(raw->toDouble() * factor) + std::fabs(offset);
                    if (physical != theirs)
                        ++tally.physicalInexact;
                    // Written as "not within" so that a NaN on either side is a mismatch. With a
                    // scale of 0 the allowance is 0, and equal values still pass.
                    if (!(std::fabs(physical - theirs) <= 4 * std::numeric_limits<double>::epsilon() * scale))
                        tally.mismatch("physical value", at + " ours " + std::to_string(physical) + " theirs " +
                                                             refSignal.physical);
                }
                // Whether the frame carries the signal, for plainly multiplexed frames.
                if (refFrame.multiplexKind == 1 && refSignal.decoded >= 0) {
                    // Reached for carried and absent signals alike: the raw bits were compared
                    // above whether or not the multiplexor selects the signal.
                    ++tally.multiplexChecks;
                    // A signal that is not multiplexed, the multiplexor among them, is in each
                    // frame. A multiplexed one needs a match: with the value 3 it is absent from a
                    // payload whose multiplexor reads 5, and also when no multiplexor could be
                    // read.
                    bool carried = true;
                    if (ours.source.multiplexed)
                        carried = multiplexValue && *multiplexValue == ours.source.multiplexValue;
                    if (carried != (refSignal.decoded == 1))
                        tally.mismatch("multiplexing", at);
                }
            }
            countedSignals = true;
        }
    }
    tally.signals += refSignals;
    // What is left over are signals of frames canmatrix lacks, of messages without payloads, and
    // those it does not list in a matched frame. The casts keep the subtraction signed.
    tally.uncompared += static_cast<long>(imported.size()) - static_cast<long>(compared.size());
}

TEST_F(ImportDecodeTest, EveryCorpusSignalDecodesAsCanmatrixDoes)
{
    const std::vector<std::string> files = corpusFiles();
    // Without a lower limit, a missing or emptied corpus directory would let the test pass with
    // nothing compared.
    ASSERT_GE(files.size(), 100u);
    std::string failure;
    const std::string output = runReference(files, failure);
    // Checked before parsing, because parseReference writes to the same string and would replace
    // the reason with its own.
    ASSERT_TRUE(failure.empty()) << failure;
    const std::vector<RefFile> reference = parseReference(output, failure);
    ASSERT_TRUE(failure.empty()) << failure;
    // One entry for each file handed in, so a file the script passed over in silence is noticed.
    ASSERT_EQ(reference.size(), files.size());

    Tally tally;
    for (const RefFile& file : reference)
        compareFile(file, tally, freshSetup());

    std::ostringstream summary;
    summary << tally.files << " files, " << tally.messages << " messages, " << tally.signals << " signals, "
            << tally.frames << " frames; " << tally.values << " values, " << tally.texts << " value texts, "
            << tally.multiplexChecks << " multiplex checks compared; our signals canmatrix lacks (not compared): "
            << tally.uncompared << "; physical values not the same double as canmatrix's decimal: "
            << tally.physicalInexact << "; canmatrix's named_value (looked up by the physical value) differs from the table's text "
            << tally.namedValueDiffers << " times";
    // Printed before the expectations and in passing runs too, so that a fall in coverage can be
    // seen even when nothing fails.
    std::cout << summary.str() << "\n";
    for (const auto& [what, count] : tally.covered)
        std::cout << "covered " << what << ": " << count << " signals\n";
    for (const auto& [kind, count] : tally.mismatchKinds)
        std::cout << "mismatch " << kind << ": " << count << "\n";
    for (const std::string& line : tally.mismatches)
        std::cout << "  " << line << "\n";
    for (const auto& [kind, count] : tally.noteKinds)
        std::cout << "note " << kind << ": " << count << "\n";
    for (const std::string& line : tally.notes)
        std::cout << "  " << line << "\n";
    EXPECT_TRUE(tally.mismatchKinds.empty()) << "mismatches, see above";
    // Guards against a run that finds no mismatch because it compared next to nothing.
    EXPECT_GT(tally.values, 100000);
    // The corpus's CAN FD frames reach past byte 31.
    EXPECT_GT(tally.covered["start bit past 255"], 500);
}

} // namespace
