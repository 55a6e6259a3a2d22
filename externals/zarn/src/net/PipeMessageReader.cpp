#include "zarn/net/PipeMessageReader.h"

#include <stdexcept>

#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/system/system_error.hpp>

#include "zarn/base/Logger.h"

namespace zarn {

PipeMessageReader::PipeMessageReader(Socket& pipe, Message::Handler& handler, uint32_t maxBody)
    : pipe_(pipe), handler_(handler), maxBody_(maxBody), self_(std::make_shared<PipeMessageReader*>(this))
{
}

PipeMessageReader::~PipeMessageReader()
{
    *self_ = nullptr;
    boost::system::error_code ignored;
    if (pipe_.is_open())
        pipe_.cancel(ignored);
}

void PipeMessageReader::readHeader()
{
    if (closed_)
        return;
    readExactly(header_.data(), header_.size(), &PipeMessageReader::onHeaderRead);
}

void PipeMessageReader::readExactly(uint8_t* into, size_t count, void (PipeMessageReader::*done)(size_t))
{
    std::weak_ptr<PipeMessageReader*> weak = self_;
    boost::asio::async_read(pipe_, boost::asio::buffer(into, count),
        [weak, done](const boost::system::error_code& error, size_t bytes) {
            auto self = weak.lock();
            if (!self || !*self)
                return;
            if (error)
                (*self)->onReadError(error, done == &PipeMessageReader::onHeaderRead && bytes == 0);
            else
                ((*self)->*done)(bytes);
        });
}

void PipeMessageReader::onHeaderRead(size_t bytes)
{
    if (bytes != header_.size())
        return onFramingError("Header read incorrect length");
    id_ = uint16_t(header_[0] | (header_[1] << 8));
    length_ = uint32_t(header_[2]) | uint32_t(header_[3]) << 8 | uint32_t(header_[4]) << 16 |
              uint32_t(header_[5]) << 24;
    if (length_ == 0) {
        deliver(nullptr, nullptr);
        return readHeader();
    }
    if (length_ > maxBody_) {
        if (oversize_) {
            close();
            return oversize_(id_, length_);
        }
        logging::error("Host IO read error: message ", id_, " announces ", length_, " bytes, more than ",
                       maxBody_);
        return close();
    }
    body_.resize(length_);
    if (closed_)
        return;
    // async_read issues reads of at most 64 KiB until the buffer is full.
    readExactly(body_.data(), body_.size(), &PipeMessageReader::onBodyRead);
}

void PipeMessageReader::onBodyRead(size_t bytes)
{
    if (bytes != body_.size())
        return onFramingError("Body read incorrect length");
    deliver(body_.data(), body_.data() + length_);
    readHeader();
}

void PipeMessageReader::deliver(const uint8_t* begin, const uint8_t* end)
{
    Message::Record record{id_, length_, begin, end};
    handler_.handleMessage(record);
}

void PipeMessageReader::onReadError(const boost::system::error_code& error, bool betweenMessages)
{
    // The peer closing its end between two messages is how the link ends:
    // an exit with input still unread leaves the reset instead of the end.
    if (betweenMessages && (error == boost::asio::error::eof || error == boost::asio::error::connection_reset))
        logging::info("Host IO: the peer closed the link (", error.message(), ")");
    else if (error != boost::asio::error::operation_aborted)
        logging::error("Host IO read error: ", error.message());
    close();
}

void PipeMessageReader::onFramingError(const char* text)
{
    logging::error("Host IO read error: ", text);
    close();
}

void PipeMessageReader::stop()
{
    closed_ = true;
    boost::system::error_code ignored;
    if (pipe_.is_open())
        pipe_.cancel(ignored);
}

void PipeMessageReader::close()
{
    closed_ = true;
    boost::system::error_code error;
    if (pipe_.is_open())
        pipe_.close(error);
    if (error)
        throw boost::system::system_error(error, "close");
}

bool writePipeMessage(PipeMessageReader::Socket& pipe, Message::RecordWriter& message)
{
    std::vector<boost::asio::const_buffer> buffers;
    for (const auto& [bytes, count] : message.buffers())
        buffers.emplace_back(bytes, count);
    boost::system::error_code error;
    boost::asio::write(pipe, buffers, error);
    if (error) {
        logging::error("Host IO write error: ", error.message());
        return false;
    }
    return true;
}

} // namespace zarn
