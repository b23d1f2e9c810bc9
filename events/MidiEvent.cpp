#include "events/MidiEvent.h"

#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define EVENT_POOL_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define EVENT_POOL_POISON 1
#endif
#endif

#ifdef EVENT_POOL_POISON
#include <sanitizer/asan_interface.h>
#endif

namespace {

constexpr std::size_t kBlockSize = MidiEvent::kPooledSize;
// Blocks kept per thread; more go back to the heap, so a long queue drained at once does not keep
// its memory for the rest of the run.
constexpr int kMaxKept = 4096;

struct FreeBlock {
    FreeBlock* next;
};

// Trivially destructible, so it stays usable while other thread-local and static objects delete
// events at exit; `closed` then sends blocks straight back to the heap.
struct FreeList {
    FreeBlock* head = nullptr;
    int count = 0;
    bool closed = false;
};

thread_local FreeList freelist;

// Returns the kept blocks to the heap when the thread ends.
struct FreeListCloser {
    bool armed = false;
    ~FreeListCloser()
    {
        while (FreeBlock* b = freelist.head) {
#ifdef EVENT_POOL_POISON
            ASAN_UNPOISON_MEMORY_REGION(b, kBlockSize);
#endif
            freelist.head = b->next;
            ::operator delete(b);
        }
        freelist.count = 0;
        freelist.closed = true;
    }
};

thread_local FreeListCloser closer;

void* takeblock(std::size_t size)
{
    FreeBlock* b = freelist.head;
    if (b == nullptr)
        return nullptr;
#ifdef EVENT_POOL_POISON
    ASAN_UNPOISON_MEMORY_REGION(b, size);
#endif
    freelist.head = b->next;
    --freelist.count;
    return b;
}

// Registers the closer of this thread the first time the thread allocates a block of its own.
void* newblock(void* block)
{
    if (block != nullptr)
        closer.armed = true;
    return block;
}

}  // namespace

void* MidiEvent::operator new(std::size_t size)
{
    if (size <= kBlockSize) {
        if (void* b = takeblock(size))
            return b;
        return newblock(::operator new(kBlockSize));
    }
    return ::operator new(size);
}

void* MidiEvent::operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (size <= kBlockSize) {
        if (void* b = takeblock(size))
            return b;
        return newblock(::operator new(kBlockSize, std::nothrow));
    }
    return ::operator new(size, std::nothrow);
}

void MidiEvent::operator delete(void* block, std::size_t size) noexcept
{
    if (block == nullptr)
        return;
    if (size > kBlockSize) {
        ::operator delete(block);
        return;
    }
    if (freelist.closed || freelist.count >= kMaxKept) {
        ::operator delete(block);
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    b->next = freelist.head;
    freelist.head = b;
    ++freelist.count;
#ifdef EVENT_POOL_POISON
    ASAN_POISON_MEMORY_REGION(b, kBlockSize);
#endif
}

int MidiEvent::typeletter() const { return 0; }

const char* MidiEvent::name() const { return nullptr; }

bool MidiEvent::iscomplete() const { return true; }

bool MidiEvent::hasstart() const { return true; }

bool MidiEvent::hasstop() const { return true; }
