// Feeds arbitrary bytes to the decoders of the ZarnComms reply frames, to
// collectReply, replyIncomplete and every reply check of every protocol, and
// encodes the command a frame decodes to. The frame is held in a block of
// exactly its size, so a read past its end is caught; what a decoder copies
// must be no more than the bytes received, and a decoded length beyond them
// must show as a missing count.

#include <any>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "FuzzSupport.h"
#include "zarn/base/Exception.h"
#include "zarncom/protocol/FrameChecks.h"
#include "zarncom/protocol/Protocol.h"
#include "zarncom/protocol/ZarnCommsCommands.h"

namespace {

void checkCopy(const std::vector<uint8_t>& data, std::span<const uint8_t> frame)
{
    if (data.size() > frame.size())
        fuzz::fail("a decoder copied more bytes than it received");
}

// A decoded command limited and encoded again: sizes stay within what one
// frame may carry, and encoding either succeeds or throws zarn::Exception.
struct ProtocolCommandLimit {
    static void limited(const zarncom::ProtocolRef& ref, zarncom::ProtocolCommand command)
    {
        ref.protocol->limitSize(ref, command);
        if (ref.index() == 1 && ref.protocol->usesLongFrame(ref, command) && command.kind >= 2 &&
            command.kind <= 3 && command.size > 32768)
            fuzz::fail("a long frame above 32768 bytes");
        if (command.kind == 3 && command.data.size() > command.size)
            return;
        std::vector<uint8_t> out;
        try {
            ref.protocol->encodeRequest(ref, out, command);
        } catch (const zarn::Exception&) {
        } catch (const std::bad_any_cast&) {
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const std::unique_ptr<uint8_t[]> block(new uint8_t[size == 0 ? 1 : size]);
    std::copy(bytes, bytes + size, block.get());
    const std::span<const uint8_t> frame(block.get(), size);

    using Decoder = uint32_t (*)(std::span<const uint8_t>, zarncom::ProtocolCommand*, std::vector<uint8_t>*);
    for (Decoder decode : {&zarncom::decodeLetterReply, &zarncom::decodeBlockFrame, &zarncom::decode32BitFrame}) {
        zarncom::ProtocolCommand command;
        std::vector<uint8_t> data;
        const uint32_t length = decode(frame, &command, &data);
        checkCopy(data, frame);
        if (size == 0 && (length != 0 || command.kind != 0))
            fuzz::fail("an empty frame decodes as something");
        decode(frame, nullptr, nullptr);
    }
    for (const zarncom::ProtocolRef* ref :
         {&zarncom::IProtocolInvalid::instance(), &zarncom::IProtocolZarn13bit::instance(),
          &zarncom::IProtocolZarnExtended::instance(), &zarncom::IProtocolXcp::instance()}) {
        zarncom::ProtocolTransaction transaction;
        const uint32_t length = ref->protocol->collectReply(*ref, transaction, frame);
        if (transaction.reply.size() > size)
            fuzz::fail("collectReply kept more bytes than it received");
        zarncom::ProtocolCommand command;
        const uint32_t decoded = ref->decodeReply(frame, command);
        if (decoded != length)
            fuzz::fail("decodeReply and collectReply disagree");
        if (size == 0 && (decoded != 0 || command.kind != 0))
            fuzz::fail("an empty frame decodes as something");
        uint32_t missing = 0;
        const uint32_t received = static_cast<uint32_t>(size);
        const bool incomplete = ref->protocol->replyIncomplete(*ref, command, frame, missing);
        const uint32_t expected = ref->protocol->replyLength(*ref, command);
        const bool errorReply = size >= 4 && bytes[0] == 0xFF && bytes[1] == 0xFF && bytes[2] == 0xFF &&
                                bytes[3] == 0xFF && ref->index() == 1;
        if (ref->index() != -1 && ref->index() != 2 && !errorReply && incomplete != (received < expected))
            fuzz::fail("replyIncomplete disagrees with the reply length");
        if (incomplete && missing != expected - received)
            fuzz::fail("a wrong missing count");
        ref->protocol->requestIncomplete(*ref, command, frame, missing);
        // The frame as request and as reply of the command it decoded to.
        ref->protocol->replyCheck(*ref, command)(frame, frame);
        ProtocolCommandLimit::limited(*ref, command);
    }
    for (zarncom::ReplyCheck::Function check :
         {&zarncom::frameCheckSum8Trailer, &zarncom::frameCheckCrc8Trailer, &zarncom::frameCheckCrc16Trailer,
          &zarncom::replyCheckNotError, &zarncom::replyCheckEchoFirstByte, &zarncom::replyCheckEchoHeader,
          &zarncom::replyCheckEchoAll, &zarncom::replyCheckLongRead, &zarncom::replyCheckLongWrite,
          &zarncom::replyCheckRead32, &zarncom::replyCheckWrite32}) {
        // Every split of the input into request and reply would be slow: the halves.
        const size_t half = size / 2;
        check(frame.first(half), frame.subspan(half));
        check(frame.subspan(half), frame.first(half));
    }
    return 0;
}
