// The tournament tree of the time-ordered reader hands out tracks in the order of a plain sorted
// list of their keys, whatever the track count (powers of two and not, one track, none).

#include "midi/TrackQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

TEST(TrackQueue, HandsOutTracksInKeyOrderAsTheyAdvance) {
    std::mt19937 rng(3);
    for (size_t tracks : {0u, 1u, 2u, 3u, 7u, 16u, 17u, 64u}) {
        TrackQueue queue;
        queue.reset(tracks);
        std::set<uint64_t> expected;
        std::vector<uint32_t> time(tracks);
        std::vector<int> remaining(tracks);
        for (size_t i = 0; i < tracks; ++i) {
            time[i] = rng() % 50;
            remaining[i] = int(rng() % 20);
            queue.set(i, TrackQueue::key(time[i], i));
            expected.insert(TrackQueue::key(time[i], i));
        }
        queue.rebuild();
        while (!expected.empty()) {
            ASSERT_FALSE(queue.empty()) << tracks;
            ASSERT_EQ(queue.topkey(), *expected.begin()) << tracks;
            size_t i = queue.top();
            ASSERT_EQ(TrackQueue::key(time[i], i), queue.topkey());
            expected.erase(expected.begin());
            if (remaining[i]-- > 0) {
                time[i] += rng() % 5;  // ties with other tracks are common
                queue.replacetop(TrackQueue::key(time[i], i));
                expected.insert(TrackQueue::key(time[i], i));
            } else {
                queue.replacetop(TrackQueue::none);
            }
        }
        EXPECT_TRUE(queue.empty()) << tracks;
    }
}
