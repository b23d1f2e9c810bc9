#pragma once
// Ordered English failure texts of a style engine operation. Operations clear the list on entry,
// add one text per failure and return false; callers show the texts after the file name.

#include <string>
#include <string_view>
#include <vector>

class MessageList {
public:
    void add(std::string_view text) { texts_.emplace_back(text); }
    int count() const { return static_cast<int>(texts_.size()); }
    // Null outside 0 to count() - 1.
    const char* item(int i) const;
    bool contains(std::string_view text) const;
    void clear() { texts_.clear(); }

private:
    std::vector<std::string> texts_;
};
