#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

// A growable array of owned pointers to polymorphic objects, in insertion order. Clearing or destroying
// the array deletes every non-null item; remove() and removeat() hand an item back without deleting it.
// Capacity is kept in steps of growthstep entries; growing and shrinking are geometric in those steps, and
// taking items from the front does not shift the rest, so a long queue drained from the front stays
// linear in time.
template <class T>
class ObjectArray {
    static_assert(std::has_virtual_destructor_v<T>, "items are deleted through their base class");

public:
    // Entries added or released at a time.
    static constexpr int growthstep = 100;

    ObjectArray() = default;
    ObjectArray(const ObjectArray&) = delete;
    ObjectArray& operator=(const ObjectArray&) = delete;
    virtual ~ObjectArray() { clear(); }

    int count() const { return count_; }
    int capacity() const { return capacity_; }
    // Goes up with every addition, removal and clearing, so that an index kept beside the array can
    // tell whether anyone else changed it.
    unsigned changes() const { return changes_; }

    // Item i, or null outside 0 to count-1.
    T* at(int i) const { return i >= 0 && i < count_ ? slots_[head_ + i] : nullptr; }
    T* operator[](int i) const { return at(i); }

    // Appends p; 0 for a null pointer or when the array cannot grow (nothing changes then), else 1.
    int add(T* p) {
        if (p == nullptr) return 0;
        if (head_ + count_ == capacity_ && !makeroom()) [[unlikely]]
            return 0;
        slots_[head_ + count_] = p;
        ++count_;
        ++changes_;
        return 1;
    }

    // Index of the first item equal to p, or -1.
    int indexof(const T* p) const {
        for (int i = 0; i < count_; ++i)
            if (slots_[head_ + i] == p) return i;
        return -1;
    }

    // Takes item i out and returns it (not deleted); null outside 0 to count-1.
    T* removeat(int i) {
        if (i < 0 || i >= count_) return nullptr;
        T** items = slots_.get() + head_;
        T* item = items[i];
        if (i < count_ / 2) {
            for (int k = i; k > 0; --k) items[k] = items[k - 1];
            ++head_;
        } else {
            for (int k = i; k + 1 < count_; ++k) items[k] = items[k + 1];
        }
        --count_;
        ++changes_;
        if (count_ == 0) head_ = 0;
        shrinkifsparse();
        return item;
    }

    // Takes p out without deleting it; true when it was in the array.
    bool remove(const T* p) { return removeat(indexof(p)) != nullptr; }

    // Takes p out and deletes it; true when it was in the array.
    bool removeanddelete(const T* p) {
        T* item = removeat(indexof(p));
        delete item;
        return item != nullptr;
    }

    // Deletes every item and releases the storage.
    void clear() {
        for (int i = 0; i < count_; ++i) delete slots_[head_ + i];
        slots_.reset();
        count_ = capacity_ = head_ = 0;
        ++changes_;
    }

private:
    static int roundtostep(long long n) { return static_cast<int>((n + growthstep - 1) / growthstep * growthstep); }

    // Moves the items to a fresh block of the given capacity; false (nothing changed) when it fails.
    [[gnu::noinline]] bool reallocate(int newcapacity) {
        std::unique_ptr<T*[]> fresh(new (std::nothrow) T*[static_cast<size_t>(newcapacity)]);
        if (!fresh) return false;
        for (int i = 0; i < count_; ++i) fresh[i] = slots_[head_ + i];
        slots_ = std::move(fresh);
        capacity_ = newcapacity;
        head_ = 0;
        return true;
    }

    // Out of line: adding stays a few instructions where it is used.
    [[gnu::noinline]] bool makeroom() {
        // Space freed at the front is reused before more is allocated.
        if (head_ > 0 && count_ <= capacity_ * 3 / 4) {
            for (int i = 0; i < count_; ++i) slots_[i] = slots_[head_ + i];
            head_ = 0;
            return true;
        }
        long long wanted = roundtostep(static_cast<long long>(capacity_) + capacity_ / 2 + 1);
        if (wanted > maxcapacity) wanted = maxcapacity;
        if (wanted <= capacity_) return false;
        return reallocate(static_cast<int>(wanted));
    }

    void shrinkifsparse() {
        if (capacity_ > growthstep && count_ < capacity_ / 4) [[unlikely]] {
            int target = roundtostep(static_cast<long long>(count_) * 2);
            reallocate(target < growthstep ? growthstep : target);  // a failed shrink keeps the old block
        }
    }

    // Largest capacity that still fits the int counters with room for arithmetic.
    static constexpr long long maxcapacity = 0x3FFFFF00;

    std::unique_ptr<T*[]> slots_;
    int head_ = 0;
    int count_ = 0;
    int capacity_ = 0;
    unsigned changes_ = 0;
};
