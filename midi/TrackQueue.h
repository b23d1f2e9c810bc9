#pragma once
// The tracks of the time-ordered reader by their next event, as a tournament tree: the track with the
// smallest key is the winner, and changing the winner's key replays only its path to the root, one
// comparison per level (a heap needs two). Keys are unique (time in the high half, track in the low
// half), so the order in which tracks come out is the same as with any other priority queue.

#include <cstddef>
#include <cstdint>
#include <vector>

class TrackQueue {
public:
    // Key of a track that has left the queue.
    static constexpr uint64_t none = ~uint64_t(0);

    static uint64_t key(uint32_t time, size_t track) { return (uint64_t(time) << 32) | uint64_t(track); }

    // Holds tracks 0..count-1, all outside the queue until set.
    void reset(size_t count)
    {
        leaves = 1;
        while (leaves < count) {
            leaves *= 2;
        }
        keys.assign(leaves, none);
        losers.assign(leaves, 0);
        rebuild();
    }
    // Enters track (or moves it) under a key; none takes it out. Then rebuild() before top().
    void set(size_t track, uint64_t value) { keys[track] = value; }
    void rebuild()
    {
        // Each internal node keeps the loser of its two subtrees' winners; winners climb on.
        std::vector<size_t> winners(2 * leaves);
        for (size_t i = 0; i < leaves; ++i) {
            winners[leaves + i] = i;
        }
        for (size_t node = leaves - 1; node >= 1; --node) {
            size_t left = winners[2 * node];
            size_t right = winners[2 * node + 1];
            bool leftwins = keys[left] < keys[right];
            winners[node] = leftwins ? left : right;
            losers[node] = leftwins ? right : left;
        }
        winner = leaves > 1 ? winners[1] : 0;
    }

    bool empty() const { return keys.empty() || keys[winner] == none; }
    uint64_t topkey() const { return keys[winner]; }
    size_t top() const { return winner; }

    // Gives the winning track a new key (none: it leaves) and finds the new winner.
    void replacetop(uint64_t value)
    {
        size_t current = winner;
        keys[current] = value;
        for (size_t node = (current + leaves) / 2; node >= 1; node /= 2) {
            size_t other = losers[node];
            if (keys[other] < keys[current]) {
                losers[node] = current;
                current = other;
            }
        }
        winner = current;
    }

private:
    size_t leaves = 1;
    std::vector<uint64_t> keys;  // per leaf; tracks beyond the count stay at none
    std::vector<size_t> losers;  // per internal node 1..leaves-1
    size_t winner = 0;
};
