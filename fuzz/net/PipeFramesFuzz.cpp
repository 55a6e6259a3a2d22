// Feeds arbitrary bytes, as a peer would send them, to the pipe message
// reader over a socket pair; the handler reads every body as text fields.
// Every delivered body must lie within the bytes sent and within the cap.

#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include <boost/asio/local/connect_pair.hpp>
#include <boost/asio/write.hpp>

#include "FuzzSupport.h"
#include "zarn/net/PipeMessageReader.h"

namespace {

constexpr uint32_t kPipeFramesMaxBody = 1u << 16;

class PipeFramesHandler : public zarn::Message::Handler {
public:
    explicit PipeFramesHandler(size_t sent) : sent_(sent) {}
    void handleMessage(zarn::Message::Record& record) override
    {
        const size_t length = size_t(record.end - record.pos);
        if (length != record.length || length > kPipeFramesMaxBody || length + 6 > sent_)
            fuzz::fail("body outside the frame");
        fuzz::attempt<zarn::Message::RecordExceptionRead>([&] {
            while (true)
                zarn::Message::readText(record);
        });
    }

private:
    size_t sent_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The socket buffer takes it in one write.
    if (size > 65536)
        return 0;
    boost::asio::io_context context;
    boost::asio::local::stream_protocol::socket ours(context), peer(context);
    boost::asio::local::connect_pair(ours, peer);
    boost::asio::write(peer, boost::asio::buffer(data, size));
    peer.close();
    PipeFramesHandler handler(size);
    zarn::PipeMessageReader reader(ours, handler, kPipeFramesMaxBody);
    reader.readHeader();
    context.run();
    if (!reader.isClosed())
        fuzz::fail("reader still open after the peer left");
    return 0;
}
