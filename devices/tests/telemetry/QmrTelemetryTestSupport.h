#pragma once
// A stand-in for the analysis program: serves the channel-data pipe in a
// private runtime folder and writes frames to the connected telemetry.

#include <optional>
#include <string>
#include <vector>

#include <boost/asio/write.hpp>

#include "devices/telemetry/QmrTelemetry.h"
#include "zarn/net/PipeAcceptor.h"
#include "zarn/testing/ScopedRuntimeFolder.h"

class QmrTelemetryPeer {
public:
    ~QmrTelemetryPeer() { acceptor_.reset(); }

    // Serves the pipe; the identity a telemetry finds it by.
    QmrTelemetry::Identity listen(const std::string& name)
    {
        acceptor_.emplace(context_, name);
        accepted_ = false;
        acceptor_->accept(served_, [this](const boost::system::error_code& e) { accepted_ = !e; });
        QmrTelemetry::Identity identity;
        identity.pipeName = name;
        return identity;
    }
    // Connects the telemetry and takes its connection.
    bool link(QmrTelemetry& telemetry) { return telemetry.connect() && acceptNow(); }
    // After the telemetry connected.
    bool acceptNow()
    {
        context_.restart();
        context_.poll();
        return accepted_;
    }
    void sendFrame(uint16_t id, const std::string& body, bool nul = true)
    {
        std::vector<uint8_t> frame(6);
        zarn::Message::encodeHeader(frame.data(), id, uint32_t(body.size() + (nul ? 1 : 0)));
        frame.insert(frame.end(), body.begin(), body.end());
        if (nul)
            frame.push_back(0);
        boost::asio::write(served_, boost::asio::buffer(frame));
    }
    void sendRaw(const std::vector<uint8_t>& bytes) { boost::asio::write(served_, boost::asio::buffer(bytes)); }
    void hangUp() { served_.close(); }

private:
    zarn::test::ScopedRuntimeFolder runtime_;
    boost::asio::io_context context_;
    std::optional<zarn::PipeAcceptor> acceptor_;
    zarn::PipeAcceptor::Socket served_{context_};
    bool accepted_ = false;
};
