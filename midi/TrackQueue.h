#pragma once
// The tracks of the time-ordered reader by their next event, as a tournament tree: the track with the
// smallest key is the winner, each internal node keeps the key that lost there, and changing the
// winner's key replays only its path to the root, one comparison per level (a heap needs two). Keys
// are unique (time in the high half, track in the low half), so the order in which tracks come out is
// the same as with any other priority queue.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class TrackQueue {
public:
    // Key of a track that is not in the queue.
    static constexpr uint64_t none = ~uint64_t(0);

    static uint64_t key(uint32_t time, size_t track) { return (uint64_t(time) << 32) | uint64_t(track); }

    // Holds tracks 0..count-1, all outside the queue until set.
    void reset(size_t count) {
        leaves = 1;
        while (leaves < count) {
            leaves *= 2;
        }
        keys.assign(leaves, none);
        rebuild();
    }
    // Enters track (or moves it) under a key; none takes it out. Then rebuild() before top().
    void set(size_t track, uint64_t value) { keys[track] = value; }
    void rebuild() {
        winners.assign(2 * leaves, none);
        std::copy(keys.begin(), keys.end(), winners.begin() + std::ptrdiff_t(leaves));
        losers.assign(leaves, none);
        for (size_t node = leaves - 1; node >= 1; --node) {
            winners[node] = std::min(winners[2 * node], winners[2 * node + 1]);
            losers[node] = std::max(winners[2 * node], winners[2 * node + 1]);
        }
        winner = leaves > 1 ? winners[1] : keys[0];
        // The leaf of a winner that is none is never replayed: the queue is empty then.
        winnertrack = winner == none ? 0 : size_t(winner & 0xFFFFFFFFu);
    }

    bool empty() const { return winner == none; }
    uint64_t topkey() const { return winner; }
    size_t top() const { return winnertrack; }

    // Gives the winning track a new key (none: it leaves) and finds the new winner.
    void replacetop(uint64_t value) {
        uint64_t current = value;
        for (size_t node = (winnertrack + leaves) / 2; node >= 1; node /= 2) {
            // Chosen by conditional moves, not by branch: which key wins is as good as random, so a
            // branch would be mispredicted about every other level.
            const uint64_t other = losers[node];
            const bool wins = other < current;
            losers[node] = wins ? current : other;
            current = wins ? other : current;
        }
        winner = current;
        winnertrack = current == none ? 0 : size_t(current & 0xFFFFFFFFu);
    }

private:
    size_t leaves = 1;
    std::vector<uint64_t> keys;     // per leaf, for rebuild(); tracks beyond the count stay at none
    std::vector<uint64_t> losers;   // per internal node 1..leaves-1, the key that lost there
    std::vector<uint64_t> winners;  // rebuild()'s scratch: the key that won at each node and leaf
    uint64_t winner = none;
    size_t winnertrack = 0;
};
