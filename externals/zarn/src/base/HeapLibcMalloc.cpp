// The C library's malloc for a program that links jemalloc, as every program
// of the tree does (cmake/Allocator.cmake). Preloaded (LD_PRELOAD), this
// library comes first in the lookup of every malloc, free and operator new
// of the process, the C library's and libstdc++'s own calls included, and
// hands each to the C library's allocator: one build then runs its
// benchmarks on both allocators, and the heap's tests see a process in
// which jemalloc is loaded but serves nothing.

#include <dlfcn.h>

#include <cerrno>
#include <cstddef>
#include <new>

extern "C" {

// The C library's allocator under names no other allocator takes.
void* __libc_malloc(size_t size);
void __libc_free(void* block);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);

void* malloc(size_t size)
{
    return __libc_malloc(size);
}

void free(void* block)
{
    __libc_free(block);
}

void* calloc(size_t count, size_t size)
{
    return __libc_calloc(count, size);
}

// The programs take calloc ahead of every library (HeapSettings.cpp); this
// tells them the C library's is the one to take.
void* zarn_heap_libc_calloc(size_t count, size_t size) noexcept
{
    return __libc_calloc(count, size);
}

void* realloc(void* block, size_t size)
{
    return __libc_realloc(block, size);
}

void* memalign(size_t alignment, size_t size)
{
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size)
{
    return __libc_memalign(alignment, size);
}

void* valloc(size_t size)
{
    return __libc_valloc(size);
}

void* pvalloc(size_t size)
{
    return __libc_pvalloc(size);
}

int posix_memalign(void** block, size_t alignment, size_t size)
{
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* taken = __libc_memalign(alignment, size);
    if (taken == nullptr)
        return ENOMEM;
    *block = taken;
    return 0;
}

// The C library keeps no second name for this one: its own is found in it.
size_t malloc_usable_size(void* block)
{
    using UsableSize = size_t (*)(void*);
    static const UsableSize libcs = [] {
        void* libc = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
        return libc != nullptr ? reinterpret_cast<UsableSize>(dlsym(libc, "malloc_usable_size")) : nullptr;
    }();
    return libcs != nullptr && block != nullptr ? libcs(block) : 0;
}

} // extern "C"

namespace {

// operator new's contract: the new handler is asked until a block comes or
// there is none to ask.
void* newBlock(size_t size, size_t alignment)
{
    if (size == 0)
        size = 1;
    for (;;) {
        void* block = alignment > alignof(std::max_align_t) ? __libc_memalign(alignment, size) : __libc_malloc(size);
        if (block != nullptr)
            return block;
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr)
            throw std::bad_alloc();
        handler();
    }
}

void* newBlockOrNull(size_t size, size_t alignment) noexcept
{
    try {
        return newBlock(size, alignment);
    } catch (...) {
        return nullptr;
    }
}

constexpr size_t plain = alignof(std::max_align_t);

} // namespace

void* operator new(size_t size)
{
    return newBlock(size, plain);
}

void* operator new[](size_t size)
{
    return newBlock(size, plain);
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return newBlockOrNull(size, plain);
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return newBlockOrNull(size, plain);
}

void* operator new(size_t size, std::align_val_t alignment)
{
    return newBlock(size, static_cast<size_t>(alignment));
}

void* operator new[](size_t size, std::align_val_t alignment)
{
    return newBlock(size, static_cast<size_t>(alignment));
}

void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return newBlockOrNull(size, static_cast<size_t>(alignment));
}

void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return newBlockOrNull(size, static_cast<size_t>(alignment));
}

void operator delete(void* block) noexcept
{
    __libc_free(block);
}

void operator delete[](void* block) noexcept
{
    __libc_free(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    __libc_free(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    __libc_free(block);
}

void operator delete(void* block, size_t) noexcept
{
    __libc_free(block);
}

void operator delete[](void* block, size_t) noexcept
{
    __libc_free(block);
}

void operator delete(void* block, std::align_val_t) noexcept
{
    __libc_free(block);
}

void operator delete[](void* block, std::align_val_t) noexcept
{
    __libc_free(block);
}

void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    __libc_free(block);
}

void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    __libc_free(block);
}

void operator delete(void* block, size_t, std::align_val_t) noexcept
{
    __libc_free(block);
}

void operator delete[](void* block, size_t, std::align_val_t) noexcept
{
    __libc_free(block);
}
