#pragma once
// CHook: a std::function hook of a host that carries its own name. An empty hook stands
// for a component the client has not bound: asking whether it is set (if (hook), !hook,
// hook ? a : b) or calling it reports the name once per process through
// ReportUnboundHook, and otherwise behaves exactly as the bare std::function would (the
// caller's skip or default answer stays; calling an empty one still throws
// std::bad_function_call). A hook that is unset on purpose (an optional part whose
// absence is an honest answer) stays a plain std::function with a comment saying so.
//
// Copying a whole host copies the names with it; assigning one hook to another moves only
// the function, so each member keeps its own name. Portable: no Windows header.
#include "world/UnboundHook.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

template <class Signature>
class CHook;

template <class R, class... Args>
class CHook<R(Args...)> : public std::function<R(Args...)>
{
    using Function = std::function<R(Args...)>;

public:
    explicit CHook(const char* name) : name_(name) {}
    CHook(const CHook& other) : Function(static_cast<const Function&>(other)), name_(other.name_) {}
    CHook(CHook&& other) : Function(std::move(static_cast<Function&>(other))), name_(other.name_) {}
    ~CHook() = default;

    CHook& operator=(const CHook& other)
    {
        Function::operator=(static_cast<const Function&>(other));
        return *this;
    }
    CHook& operator=(CHook&& other)
    {
        Function::operator=(std::move(static_cast<Function&>(other)));
        return *this;
    }
    // A callable, a std::function or nullptr.
    template <class F, class = std::enable_if_t<!std::is_same<std::decay_t<F>, CHook>::value>>
    CHook& operator=(F&& f)
    {
        Function::operator=(std::forward<F>(f));
        return *this;
    }

    explicit operator bool() const
    {
        const bool bound = Bound();
        if (!bound)
            Report();
        return bound;
    }

    R operator()(Args... args) const
    {
        if (!Bound())
            Report();
        return Function::operator()(std::forward<Args>(args)...);
    }

    // Whether a function is set, without reporting: for code that only passes the hook on.
    bool Bound() const { return static_cast<bool>(static_cast<const Function&>(*this)); }
    // Reports the name when no function is set: a binding that sets a whole group of hooks
    // checks each this way once it is done, so that one it left out shows at start and not
    // only when its road is walked.
    void CheckBound() const
    {
        if (!Bound())
            Report();
    }
    const char* Name() const { return name_; }

    friend bool operator==(const CHook& hook, std::nullptr_t) { return !hook; }
    friend bool operator==(std::nullptr_t, const CHook& hook) { return !hook; }
    friend bool operator!=(const CHook& hook, std::nullptr_t) { return static_cast<bool>(hook); }
    friend bool operator!=(std::nullptr_t, const CHook& hook) { return static_cast<bool>(hook); }

private:
    // An unbound hook asked every frame reports through the module only once for each
    // generation of reports.
    void Report() const
    {
        const unsigned generation = UnboundHookGeneration();
        if (reportedIn_.load(std::memory_order_relaxed) == generation + 1)
            return;
        ReportUnboundHook(name_);
        reportedIn_.store(generation + 1, std::memory_order_relaxed);
    }

    const char* name_;
    mutable std::atomic<unsigned> reportedIn_{0};   // the generation of its report, plus one; 0: none
};

// Checks that each hook of a group is set (CHook::CheckBound).
template <class... Hooks>
void CheckHooksBound(const Hooks&... hooks)
{
    (hooks.CheckBound(), ...);
}
