#include "support/AllocationCounter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

// The replacements below are weak, so a test program that brings its own operator new keeps
// it and simply links this file for nothing. The C allocation functions forward to glibc's
// own implementation, so memory from either side can be freed by the other.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
}

namespace
{
    // initial-exec TLS lives in the thread's static block, so touching it never allocates,
    // which matters inside malloc itself.
    __attribute__ ((tls_model ("initial-exec"))) thread_local int countingDepth = 0;
    __attribute__ ((tls_model ("initial-exec"))) thread_local long allocations = 0;

    inline void noteAllocation() noexcept
    {
        if (countingDepth > 0)
            ++allocations;
    }

    void* newMemory (std::size_t size)
    {
        noteAllocation();
        if (void* p = __libc_malloc (size == 0 ? 1 : size))
            return p;
        throw std::bad_alloc();
    }

    void* newAlignedMemory (std::size_t size, std::align_val_t alignment)
    {
        noteAllocation();
        if (void* p = __libc_memalign (static_cast<std::size_t> (alignment), size == 0 ? 1 : size))
            return p;
        throw std::bad_alloc();
    }
}

#define ZINTOLO_WEAK __attribute__ ((weak))

extern "C"
{
    ZINTOLO_WEAK void* malloc (std::size_t size)                      { noteAllocation(); return __libc_malloc (size); }
    ZINTOLO_WEAK void* calloc (std::size_t n, std::size_t size)       { noteAllocation(); return __libc_calloc (n, size); }
    ZINTOLO_WEAK void* realloc (void* p, std::size_t size)            { noteAllocation(); return __libc_realloc (p, size); }
    ZINTOLO_WEAK void* aligned_alloc (std::size_t a, std::size_t size) { noteAllocation(); return __libc_memalign (a, size); }
    ZINTOLO_WEAK void* memalign (std::size_t a, std::size_t size)     { noteAllocation(); return __libc_memalign (a, size); }
}

ZINTOLO_WEAK void* operator new (std::size_t size)                                        { return newMemory (size); }
ZINTOLO_WEAK void* operator new[] (std::size_t size)                                      { return newMemory (size); }
ZINTOLO_WEAK void* operator new (std::size_t size, const std::nothrow_t&) noexcept        { noteAllocation(); return __libc_malloc (size == 0 ? 1 : size); }
ZINTOLO_WEAK void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept      { noteAllocation(); return __libc_malloc (size == 0 ? 1 : size); }
ZINTOLO_WEAK void* operator new (std::size_t size, std::align_val_t a)                    { return newAlignedMemory (size, a); }
ZINTOLO_WEAK void* operator new[] (std::size_t size, std::align_val_t a)                  { return newAlignedMemory (size, a); }
ZINTOLO_WEAK void operator delete (void* p) noexcept                                      { std::free (p); }
ZINTOLO_WEAK void operator delete[] (void* p) noexcept                                    { std::free (p); }
ZINTOLO_WEAK void operator delete (void* p, std::size_t) noexcept                         { std::free (p); }
ZINTOLO_WEAK void operator delete[] (void* p, std::size_t) noexcept                       { std::free (p); }
ZINTOLO_WEAK void operator delete (void* p, const std::nothrow_t&) noexcept               { std::free (p); }
ZINTOLO_WEAK void operator delete[] (void* p, const std::nothrow_t&) noexcept             { std::free (p); }
ZINTOLO_WEAK void operator delete (void* p, std::align_val_t) noexcept                    { std::free (p); }
ZINTOLO_WEAK void operator delete[] (void* p, std::align_val_t) noexcept                  { std::free (p); }
ZINTOLO_WEAK void operator delete (void* p, std::size_t, std::align_val_t) noexcept       { std::free (p); }
ZINTOLO_WEAK void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept     { std::free (p); }

#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
 #define ZINTOLO_SANITIZER_ALLOCATOR 1
#elif defined (__has_feature)
 #if __has_feature (address_sanitizer) || __has_feature (thread_sanitizer) || __has_feature (memory_sanitizer)
  #define ZINTOLO_SANITIZER_ALLOCATOR 1
 #endif
#endif

namespace zintolo::test
{
    bool AllocationCounter::sanitizerOwnsAllocator()
    {
       #if defined (ZINTOLO_SANITIZER_ALLOCATOR)
        return true;
       #else
        return false;
       #endif
    }

    // The probe's own allocation is taken back out, so a counter the caller holds open is not
    // disturbed by asking.
    bool AllocationCounter::hooksActive()
    {
        const auto before = allocations;
        ++countingDepth;
        void* volatile block = std::malloc (16);   // volatile: the call cannot be optimised away
        std::free (block);
        --countingDepth;
        const auto counted = allocations != before;
        allocations = before;
        return counted;
    }

    AllocationCounter::AllocationCounter() : startCount (allocations) { ++countingDepth; }
    AllocationCounter::~AllocationCounter()                         { --countingDepth; }
    long AllocationCounter::count() const                           { return allocations - startCount; }
}
