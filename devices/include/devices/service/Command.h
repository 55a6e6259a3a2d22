#pragma once
// Display::Command: the unit of work of the driver service. execute runs on
// the service thread and stores a result; complete runs later on the GUI
// thread and hands that result on. run wraps execute so that no exception
// ever leaves the service thread.

#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

#include "devices/base/Error.h"

namespace Display {

class Command {
public:
    virtual ~Command();
    // GUI thread: hands the stored result to the continuation.
    virtual void complete() = 0;
    // Stores a result without running the operation (aborted queue, exceptions).
    virtual void setError(const Error& error) = 0;
    // Service thread: performs the operation and stores its result.
    virtual void execute() = 0;

    // execute, with zarn::OperationAbortedException stored as code 1, any other
    // exception as code 2 with its text (a narrow text read as UTF-8), and
    // anything else as code 2 with an empty text. Never throws.
    void run() noexcept;
};

namespace detail {
template <typename T>
struct IsErrorTuple : std::false_type {};
template <typename... V>
struct IsErrorTuple<std::tuple<Error, V...>> : std::true_type {};
} // namespace detail

// An operation returning Error or std::tuple<Error, value...>, and the
// continuation that receives (error, value...) on the GUI thread.
template <typename Op, typename Cont>
class CommandImpl final : public Command {
public:
    using Result = std::invoke_result_t<Op&>;
    static_assert(std::is_same_v<Result, Error> || detail::IsErrorTuple<Result>::value,
                  "a command's operation returns Display::Error or std::tuple<Display::Error, ...>");

    CommandImpl(Op op, Cont cont) : operation_(std::move(op)), continuation_(std::move(cont)) {}

    void execute() override { result_ = std::invoke(operation_); }

    void setError(const Error& error) override
    {
        if constexpr (std::is_same_v<Result, Error>) {
            result_ = error;
        } else {
            result_ = Result{};
            std::get<0>(result_) = error;
        }
    }

    void complete() override
    {
        if constexpr (std::is_same_v<Result, Error>)
            std::invoke(continuation_, std::as_const(result_));
        else
            std::apply(continuation_, std::move(result_));
    }

private:
    Op operation_;
    Cont continuation_;
    Result result_{};
};

template <typename Op, typename Cont>
std::shared_ptr<Command> makeCommand(Op op, Cont cont)
{
    return std::make_shared<CommandImpl<Op, Cont>>(std::move(op), std::move(cont));
}

// A call that only travels through the completion queue (a task's message
// line): execute does nothing, setError ignores its error, complete makes
// the call with the stored arguments.
template <typename F, typename... Args>
class HandlerCommand final : public Command {
public:
    HandlerCommand(F call, Args... args) : call_(std::move(call)), arguments_(std::move(args)...) {}

    void execute() override {}
    void setError(const Error&) override {}
    void complete() override { std::apply(call_, arguments_); }

private:
    F call_;
    std::tuple<Args...> arguments_;
};

template <typename F, typename... Args>
std::shared_ptr<Command> makeHandlerCommand(F call, Args... args)
{
    return std::make_shared<HandlerCommand<F, Args...>>(std::move(call), std::move(args)...);
}

} // namespace Display
