#include "events/EventPool.h"

// Gives the kept blocks back to the heap when its thread ends; later deletions go to the heap directly.
struct EventPool::Closer {
    Closer() { freelist_.armed = true; }
    ~Closer() {
        while (FreeBlock* b = freelist_.head) {
            unpoison(b, pooledsize);
            freelist_.head = b->next;
            ::operator delete(b);
        }
        freelist_.count = 0;
        freelist_.armed = false;
        freelist_.closed = true;
    }
};

void EventPool::arm() noexcept {
    if (freelist_.armed || freelist_.closed) return;
    // The first use constructs it and registers its destructor for this thread.
    static thread_local Closer closer;
    (void)closer;
}

void* EventPool::allocate(std::size_t size) {
    arm();
    return ::operator new(size <= pooledsize ? pooledsize : size);
}

void* EventPool::allocatenothrow(std::size_t size) noexcept {
    arm();
    return ::operator new(size <= pooledsize ? pooledsize : size, std::nothrow);
}

void EventPool::release(void* block, std::size_t size) noexcept {
    if (block == nullptr) return;
    // A thread that deletes events it did not make keeps their blocks too, and gives them back at its end.
    if (!freelist_.armed && !freelist_.closed) {
        arm();
        if (keeppooled(block, size)) return;
    }
    ::operator delete(block);
}
