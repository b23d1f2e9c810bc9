/*
 * Checks an array of pointers that owns its items: their order, null and out-of-range handling,
 * growth in steps, and who deletes what. Each test makes a vector that collects the ids of deleted
 * items and hands its address to the items it adds, so a deletion shows up as an id. The vector is
 * declared before the array because the array's destructor still writes to it. Items taken out
 * with removeat or remove become the test's to delete; those left go with the array.
 */
#include <gtest/gtest.h>

#include <vector>

#include "events/ObjectArray.h"

namespace {

// Counts its own deletions, so ownership can be checked.
struct Tracked {
    explicit Tracked(int id, std::vector<int>* deleted) : id(id), deleted(deleted) {}
    virtual ~Tracked() { deleted->push_back(id); }
    int id;
    std::vector<int>* deleted;
};

std::vector<int> ids(const ObjectArray<Tracked>& a) {
    std::vector<int> out;
    for (int i = 0; i < a.count(); ++i) out.push_back(a.at(i)->id);
    return out;
}

TEST(ObjectArray, AddRejectsNullAndKeepsOrder) {
    std::vector<int> deleted;
    ObjectArray<Tracked> a;
    EXPECT_EQ(a.capacity(), 0);
    EXPECT_EQ(a.add(nullptr), 0);
    EXPECT_EQ(a.count(), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(a.add(new Tracked(i, &deleted)), 1);
    EXPECT_EQ(ids(a), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(a.capacity(), ObjectArray<Tracked>::growthstep);
    // Valid indexes run from 0 to count - 1, here 0 to 2; one past either end gives null.
    EXPECT_EQ(a.at(3), nullptr);
    EXPECT_EQ(a.at(-1), nullptr);
    EXPECT_TRUE(deleted.empty());
}

TEST(ObjectArray, RemovalKeepsOrderFromFrontMiddleAndBack) {
    std::vector<int> deleted;
    ObjectArray<Tracked> a;
    std::vector<Tracked*> items;
    for (int i = 0; i < 8; ++i) {
        items.push_back(new Tracked(i, &deleted));
        a.add(items.back());
    }
    Tracked* front = a.removeat(0);
    EXPECT_EQ(front, items[0]);
    // An index counts the items left at that moment. With 0 gone the array holds 1 to 7, so index
    // 5 is item 6; then index 1 of 1, 2, 3, 4, 5, 7 is item 2.
    EXPECT_EQ(a.removeat(5), items[6]);  // back half
    EXPECT_EQ(a.removeat(1), items[2]);  // front half
    EXPECT_EQ(a.removeat(5), nullptr);
    EXPECT_EQ(a.removeat(-1), nullptr);
    EXPECT_EQ(ids(a), (std::vector<int>{1, 3, 4, 5, 7}));
    EXPECT_TRUE(deleted.empty()) << "removeat hands items back without deleting";

    EXPECT_EQ(a.indexof(items[4]), 2);
    EXPECT_EQ(a.indexof(items[0]), -1);
    // remove takes 4 out without deleting it, so the list of deletions below holds 5 alone. A
    // pointer that is not in the array is refused and its item stays alive.
    EXPECT_TRUE(a.remove(items[4]));
    EXPECT_FALSE(a.remove(items[4]));
    EXPECT_TRUE(a.removeanddelete(items[5]));
    EXPECT_FALSE(a.removeanddelete(items[0]));
    EXPECT_EQ(deleted, (std::vector<int>{5}));
    EXPECT_EQ(ids(a), (std::vector<int>{1, 3, 7}));

    // Added items go behind the remaining ones even after front removals.
    a.add(new Tracked(8, &deleted));
    EXPECT_EQ(ids(a), (std::vector<int>{1, 3, 7, 8}));
    delete front;
    delete items[2];
    delete items[4];
    delete items[6];
}

TEST(ObjectArray, ClearAndDestructorDeleteEveryItem) {
    std::vector<int> deleted;
    {
        ObjectArray<Tracked> a;
        a.add(new Tracked(1, &deleted));
        a.add(new Tracked(2, &deleted));
        a.clear();
        EXPECT_EQ(deleted, (std::vector<int>{1, 2}));
        EXPECT_EQ(a.count(), 0);
        EXPECT_EQ(a.capacity(), 0);
        a.add(new Tracked(3, &deleted));
    }
    EXPECT_EQ(deleted, (std::vector<int>{1, 2, 3}));
}

TEST(ObjectArray, LongQueueDrainedFromTheFrontStaysInOrderAndShrinks) {
    std::vector<int> deleted;
    ObjectArray<Tracked> a;
    const int n = 25000;
    for (int i = 0; i < n; ++i) ASSERT_EQ(a.add(new Tracked(i, &deleted)), 1);
    EXPECT_GE(a.capacity(), n);
    EXPECT_EQ(a.capacity() % ObjectArray<Tracked>::growthstep, 0);
    // Leaves the last 10 of the 25000 items. One more is added at i = 0, 1000, ... 24000, which
    // makes 25 with the ids 25000 to 49000.
    for (int i = 0; i < n - 10; ++i) {
        Tracked* t = a.removeat(0);
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->id, i);
        delete t;
        // Interleaved additions keep their place behind the queue.
        if (i % 1000 == 0) a.add(new Tracked(n + i, &deleted));
    }
    EXPECT_EQ(a.count(), 10 + 25);
    EXPECT_EQ(a.at(0)->id, n - 10);
    EXPECT_EQ(a.at(10)->id, n);
    EXPECT_EQ(a.at(34)->id, n + 24000);
    EXPECT_LE(a.capacity(), 2 * ObjectArray<Tracked>::growthstep);
    EXPECT_EQ(a.capacity() % ObjectArray<Tracked>::growthstep, 0);
}

}  // namespace
