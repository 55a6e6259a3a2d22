#include "zarn/net/PipeAcceptor.h"

#include <sys/stat.h>
#include <unistd.h>

#include <boost/system/system_error.hpp>

#include "zarn/net/PipeClient.h"

namespace zarn {

namespace {

using PipeAcceptorEndpoint = boost::asio::local::stream_protocol::endpoint;

// A socket file whose server is gone refuses connections: it may be removed.
void pipeAcceptorRemoveStale(boost::asio::io_context& context, const std::string& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode))
        return;
    boost::asio::local::stream_protocol::socket probe(context);
    boost::system::error_code error;
    probe.connect(PipeAcceptorEndpoint(path), error);
    if (error == boost::asio::error::connection_refused)
        ::unlink(path.c_str());
}

} // namespace

PipeAcceptor::PipeAcceptor(boost::asio::io_context& context, const std::string& name)
    : name_(name), path_(pipeSocketPath(name)), acceptor_(context)
{
    pipeAcceptorRemoveStale(context, path_);
    const PipeAcceptorEndpoint endpoint(path_);
    acceptor_.open(endpoint.protocol());
    acceptor_.bind(endpoint);
    acceptor_.listen();
}

PipeAcceptor::~PipeAcceptor()
{
    close();
}

void PipeAcceptor::accept(Socket& pipe, Callback callback)
{
    boost::system::error_code ignored;
    if (isPending())
        acceptor_.cancel(ignored);
    auto pending = std::make_shared<bool>(true);
    pending_ = pending;
    acceptor_.async_accept(pipe, [pending, callback = std::move(callback)](const boost::system::error_code& error) {
        *pending = false;
        callback(error);
    });
}

void PipeAcceptor::close()
{
    ++operations_;
    if (!acceptor_.is_open())
        return;
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    ::unlink(path_.c_str());
}

} // namespace zarn
