#pragma once
// Spare libcrypto contexts, kept per thread so that short messages do not pay
// for a fresh context (and its provider state) each time.

#include <array>
#include <cstddef>

namespace zarn::detail {

// Make and Free are libcrypto's constructor and destructor of the context.
template <typename Context, Context* (*Make)(), void (*Free)(Context*)>
class EvpContextPool {
public:
    // A spare context, else a new one; null only when libcrypto is out of memory.
    static Context* take()
    {
        Spares& spares = local();
        return spares.count != 0 ? spares.slots[--spares.count] : Make();
    }

    // Keeps the context for the next take() on this thread. The caller leaves
    // no secret in it.
    static void give(Context* ctx) noexcept
    {
        if (ctx == nullptr)
            return;
        Spares& spares = local();
        if (spares.count < spares.slots.size())
            spares.slots[spares.count++] = ctx;
        else
            Free(ctx);
    }

private:
    struct Spares {
        std::array<Context*, 8> slots{};
        size_t count = 0;
        ~Spares()
        {
            for (size_t i = 0; i < count; ++i)
                Free(slots[i]);
        }
    };

    static Spares& local()
    {
        thread_local Spares spares;
        return spares;
    }
};

} // namespace zarn::detail
