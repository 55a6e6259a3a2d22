#pragma once
// The telemetry link: live channel values from the analysis program, read off
// its channel-data pipe and handed on through a signal. Everything runs on
// the GUI thread; the pipe's I/O context is polled once per animation tick.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <boost/asio/io_context.hpp>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/net/PipeClient.h"
#include "zarn/net/PipeMessage.h"
#include "zarn/net/PipeMessageReader.h"

namespace Qmr {
namespace Message {
using Handler = zarn::Message::Handler;
using Record = zarn::Message::Record;
using RecordException = zarn::Message::RecordException;
using RecordExceptionRead = zarn::Message::RecordExceptionRead;
} // namespace Message
using MessageReader = zarn::PipeMessageReader;
} // namespace Qmr

struct QmrChannelValues {
    bool beacon = false;
    std::map<zarn::String, double> values;
};

class QmrTelemetry : public zarn::GuardedObject, public Qmr::Message::Handler {
public:
    using ValuesSignal = zarn::Signal1<const QmrChannelValues*>;

    // Who we talk to, and what the failure text names.
    struct Identity {
        std::string pipeName = "ZarnQmrChannelDataServer";
        zarn::String analysisName = u"the analysis program";
        zarn::String appName = u"Vantic Studio";
    };
    struct Hooks {
        // Shows a connection failure to the user.
        std::function<void(const zarn::String&)> showError;
        // Ties the service step to the shared timer; the link stays while the
        // returned handle lives.
        std::function<std::shared_ptr<void>(QmrTelemetry&)> linkTimer;
        // The millisecond clock of the poll budget.
        std::function<uint32_t()> milliseconds;
        // Pauses between connection attempts (tests count them).
        zarn::PipeClient::Sleeper sleeper;
    };

    static constexpr uint32_t kPollBudgetUs = 500;

    QmrTelemetry();
    explicit QmrTelemetry(Identity identity);
    QmrTelemetry(Identity identity, Hooks hooks);
    ~QmrTelemetry() override;
    QmrTelemetry(const QmrTelemetry&) = delete;
    QmrTelemetry& operator=(const QmrTelemetry&) = delete;

    // True when connected; false after showing why not.
    bool connect();
    // Ends the link; harmless when there is none.
    void stop();
    // Runs ready pipe work within the budget; exceptions of a message leave it.
    void poll();
    // One message of the link.
    void onMessage(Qmr::Message::Record& record);
    void handleMessage(Qmr::Message::Record& record) override { onMessage(record); }

    bool isConnected() const noexcept { return client_ != nullptr; }
    bool isReading() const noexcept { return reader_ && !reader_->isClosed(); }
    bool hasTimerLink() const noexcept { return timerLink_ != nullptr; }
    const QmrChannelValues& values() const noexcept { return values_; }
    const ValuesSignal& valuesSignal() const noexcept { return *valuesSignal_; }
    // The failure text connect shows for an error.
    zarn::String failureText(const std::error_code& error) const;

private:
    void dropLink();

    Identity identity_;
    Hooks hooks_;
    boost::asio::io_context context_{1};
    std::unique_ptr<zarn::PipeClient> client_;
    std::unique_ptr<Qmr::MessageReader> reader_;
    QmrChannelValues values_;
    // The names of the last message's entries, in order, and where they live.
    std::vector<std::pair<std::string, std::map<zarn::String, double>::iterator>> nameHints_;
    std::shared_ptr<ValuesSignal> valuesSignal_;
    std::shared_ptr<void> timerLink_;
};
