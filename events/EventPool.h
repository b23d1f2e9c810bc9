#pragma once
// The memory of events. Events are made and deleted by the million, one at a time: blocks of the
// events' size are kept on a per-thread free list for the next event instead of going back to the
// heap. Larger blocks go to the heap as usual. The common case is inline, as it is only a few
// instructions; MidiEvent's operator new and delete are its only users.

#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define EVENTPOOL_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define EVENTPOOL_POISON 1
#endif
#endif
#ifdef EVENTPOOL_POISON
#include <sanitizer/asan_interface.h>
#endif

class EventPool {
public:
    // Size of the blocks on the free list.
    static constexpr std::size_t pooledsize = 48;
    // Blocks kept per thread; more go back to the heap, so that a long queue drained at once does not
    // keep its memory for the rest of the run.
    static constexpr int maxpooled = 4096;

    static void* take(std::size_t size) {
        void* block = takepooled(size);
        return block != nullptr ? block : allocate(size);
    }
    static void* takenothrow(std::size_t size) noexcept {
        void* block = takepooled(size);
        return block != nullptr ? block : allocatenothrow(size);
    }
    static void give(void* block, std::size_t size) noexcept {
        if (!keeppooled(block, size)) release(block, size);
    }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    // Trivially destructible and constant-initialised, so it is reached without a guard and stays
    // usable while other objects delete events at thread or program exit. `armed`: the thread's
    // closer, which gives the blocks back when the thread ends, is registered; `closed`: it has run.
    struct FreeList {
        FreeBlock* head;
        int count;
        bool armed;
        bool closed;
    };
    struct Closer;
    static inline thread_local constinit FreeList freelist_{};

    static void* takepooled(std::size_t size) noexcept {
        FreeBlock* b = freelist_.head;
        if (size > pooledsize || b == nullptr) return nullptr;
        unpoison(b, size);
        freelist_.head = b->next;
        --freelist_.count;
        return b;
    }
    // False when there is no block or it is not one for the free list, or the list is full or not
    // armed yet.
    static bool keeppooled(void* block, std::size_t size) noexcept {
        if (block == nullptr || size > pooledsize || !freelist_.armed || freelist_.count >= maxpooled) return false;
        auto* b = static_cast<FreeBlock*>(block);
        b->next = freelist_.head;
        freelist_.head = b;
        ++freelist_.count;
        poison(b, pooledsize);
        return true;
    }
    // The heap side, out of line: a new block (of the pooled size when it fits), or one given back.
    static void* allocate(std::size_t size);
    static void* allocatenothrow(std::size_t size) noexcept;
    static void release(void* block, std::size_t size) noexcept;
    // Registers the thread's closer, unless it has run already.
    static void arm() noexcept;

    // Under AddressSanitizer the blocks on the free list are marked unusable, so that using a deleted
    // event is still reported.
    static void poison(void* block, std::size_t size) noexcept {
#ifdef EVENTPOOL_POISON
        __asan_poison_memory_region(block, size);
#else
        (void)block;
        (void)size;
#endif
    }
    static void unpoison(void* block, std::size_t size) noexcept {
#ifdef EVENTPOOL_POISON
        __asan_unpoison_memory_region(block, size);
#else
        (void)block;
        (void)size;
#endif
    }
};
