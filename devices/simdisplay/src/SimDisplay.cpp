/*
 * Plays a display at the far end of a byte stream: a transport passes what it received to
 * exchange() and sends back what that returns. On the way feed() has answer() look at a request
 * header, while payload() books upload bytes. Tests set answers and faults from their own thread
 * and read the records later, so lock_ guards that shared state.
 */
#include "devices/simdisplay/SimDisplay.h"

#include <algorithm>

namespace Display::simdisplay {

namespace {

constexpr size_t kSimBlock = 2048;

void simPutWord(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

bool isUploadRequest(uint8_t code)
{
    return code == 1 || code == 2 || code == 15 || code == 18 || code == 22;
}

} // namespace

// Serial 7 gives bytes 07 00 at 2 and 3; 2048 gives 00 08 at 4 and 5. The model is cut or
// space-padded to 8 characters so that the version starts at a fixed place, as in "VX34    16x00".
SimDisplay::SimDisplay(const std::string& model, const std::string& version, uint16_t serial,
                       const std::string& firmware)
    : model_(model), version_(version), serial_(serial)
{
    Record record{};
    record[2] = static_cast<uint8_t>(serial);
    record[3] = static_cast<uint8_t>(serial >> 8);
    record[4] = 2048 & 0xFF;
    record[5] = 2048 >> 8;
    std::array<uint8_t, 5> boot{};
    std::copy_n(firmware.begin(), std::min<size_t>(firmware.size(), 5), boot.begin());
    std::copy(boot.begin(), boot.end(), record.begin() + 24);
    std::string identity = model.substr(0, 8);
    identity.resize(8, ' ');
    identity += version.substr(0, 5);
    std::copy_n(identity.begin(), std::min<size_t>(identity.size(), 13), record.begin() + 29);
    setRecord(record);
    setBootVersion(boot);
}

// The answer is a little-endian block count, then the data zero-filled to whole blocks: 5000 bytes
// make 3 blocks, so 4 + 6144 bytes. blockCount changes just the announced number, not the bytes
// behind it.
void SimDisplay::setDownload(uint8_t code, std::vector<uint8_t> data, std::optional<uint32_t> blockCount)
{
    const auto blocks = static_cast<uint32_t>((data.size() + kSimBlock - 1) / kSimBlock);
    std::vector<uint8_t> answer;
    answer.reserve(4 + static_cast<size_t>(blocks) * kSimBlock);
    simPutWord(answer, blockCount.value_or(blocks));
    answer.insert(answer.end(), data.begin(), data.end());
    answer.resize(4 + static_cast<size_t>(blocks) * kSimBlock, 0);
    std::lock_guard guard(lock_);
    answers_[code] = std::move(answer);
}

void SimDisplay::setAnswer(uint8_t code, std::vector<uint8_t> answer)
{
    std::lock_guard guard(lock_);
    answers_[code] = std::move(answer);
}

void SimDisplay::setLogRuns(const std::vector<std::array<uint8_t, 12>>& runs)
{
    std::vector<uint8_t> answer = {static_cast<uint8_t>(runs.size()), static_cast<uint8_t>(runs.size() >> 8)};
    for (const auto& run : runs)
        answer.insert(answer.end(), run.begin(), run.end());
    setAnswer(9, std::move(answer));
}

void SimDisplay::setKeepUploadBytes(bool keep)
{
    std::lock_guard guard(lock_);
    keepUploadBytes_ = keep;
}

void SimDisplay::setFaults(const SimFaults& faults)
{
    std::lock_guard guard(lock_);
    faults_ = faults;
}

SimFaults SimDisplay::faults() const
{
    std::lock_guard guard(lock_);
    return faults_;
}

void SimDisplay::setOnInput(std::function<void(uint64_t)> callback)
{
    std::lock_guard guard(lock_);
    onInput_ = std::move(callback);
}

std::vector<uint8_t> SimDisplay::exchange(const uint8_t* bytes, size_t count)
{
    std::vector<uint8_t> answer;
    std::function<void(uint64_t)> onInput;
    uint64_t total = 0;
    {
        std::lock_guard guard(lock_);
        bytesIn_ += count;
        total = bytesIn_;
        feed(bytes, count);
        answer.swap(output());
        // A silent display still records its input; the output was emptied by the swap, so the
        // dropped answer does not turn up later.
        if (faults_.silent)
            answer.clear();
        onInput = onInput_;
    }
    // Runs on a copy with lock_ released, so the callback may call setFaults() or requests()
    // without deadlock.
    if (onInput)
        onInput(total);
    return answer;
}

bool SimDisplay::answer(const Header& header)
{
    // Called from feed, under lock_.
    requests_.push_back(header);
    const uint8_t code = header[0];
    // Tested before answers_, so an answer set for an upload code goes unused. The entry has to be
    // in uploads_ before its bytes come, since payload() adds to the last one.
    if (isUploadRequest(code)) {
        Upload upload;
        upload.code = code;
        upload.header = header;
        upload.announced = lengthOf(header);
        uploads_.push_back(std::move(upload));
        skipPayload(lengthOf(header));
        return true;
    }
    if (const auto found = answers_.find(code); found != answers_.end()) {
        append(found->second.data(), found->second.size());
        return true;
    }
    // Without a set answer these get a zero count, the same four bytes setDownload() makes of
    // empty data.
    if (code == 16 || code == 20 || code == 23) {
        const uint8_t none[4] = {0, 0, 0, 0};
        append(none, sizeof none);
        return true;
    }
    return false;
}

void SimDisplay::payload(const uint8_t* bytes, size_t count)
{
    if (uploads_.empty())
        return;
    Upload& upload = uploads_.back();
    upload.received += count;
    if (keepUploadBytes_)
        upload.bytes.insert(upload.bytes.end(), bytes, bytes + count);
}

std::vector<SimDisplayStream::Header> SimDisplay::requests() const
{
    std::lock_guard guard(lock_);
    return requests_;
}

std::vector<Upload> SimDisplay::uploads() const
{
    std::lock_guard guard(lock_);
    return uploads_;
}

uint64_t SimDisplay::bytesIn() const
{
    std::lock_guard guard(lock_);
    return bytesIn_;
}

} // namespace Display::simdisplay
