#pragma once
// Scope guards that undo one change on every exit, by return or by throw.

#include <utility>

namespace zarn {

// Writes a saved value (a flag, a flag word, a pointer) back where it came
// from; the variable must outlive the guard.
template <typename T>
class RestoreGuard {
public:
    explicit RestoreGuard(T& variable) : variable_(&variable), saved_(variable) {}
    RestoreGuard(T& variable, T value) : variable_(&variable), saved_(variable) { variable = std::move(value); }
    RestoreGuard(const RestoreGuard&) = delete;
    RestoreGuard& operator=(const RestoreGuard&) = delete;
    ~RestoreGuard() { *variable_ = std::move(saved_); }

private:
    T* variable_;
    T saved_;
};

// Removes the last entry of a stack the caller pushed onto.
template <typename Stack>
class PopBackGuard {
public:
    explicit PopBackGuard(Stack& stack) noexcept : stack_(&stack) {}
    PopBackGuard(const PopBackGuard&) = delete;
    PopBackGuard& operator=(const PopBackGuard&) = delete;
    ~PopBackGuard()
    {
        if (!stack_->empty())
            stack_->pop_back();
    }

private:
    Stack* stack_;
};

} // namespace zarn
