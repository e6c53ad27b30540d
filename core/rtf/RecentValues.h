#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace quillon::rtf {

// Values worked out for keys met lately, kept in the order they were added and found through an
// open-addressed table of their indices. A cache, not a record: once `maxEntries` are kept, the
// next addition starts it afresh, so that input with a new key every few bytes keeps it small.
// Cheaper than std::unordered_map here: a power-of-two table needs no division, and entries need
// no allocation of their own.
template <typename Key, typename Value, typename Hash, std::size_t maxEntries = 4096>
class RecentValues {
public:
    const Value* find(const Key& key) const {
        if (slots_.empty()) {
            return nullptr;
        }
        const std::size_t hash = Hash()(key);
        for (std::size_t slot = hash & mask(); slots_[slot] != 0; slot = (slot + 1) & mask()) {
            const Entry& entry = entries_[slots_[slot] - 1];
            if (entry.hash == hash && entry.key == key) {
                return &entry.value;
            }
        }
        return nullptr;
    }

    // Adds a key that find() did not find.
    const Value& add(const Key& key, Value value) {
        if (entries_.size() >= maxEntries) {
            clear();
        }
        if (2 * (entries_.size() + 1) > slots_.size()) {
            grow();
        }
        const std::size_t hash = Hash()(key);
        entries_.push_back({hash, key, std::move(value)});
        place(hash, static_cast<std::uint32_t>(entries_.size()));
        return entries_.back().value;
    }

    void clear() {
        entries_.clear();
        slots_.assign(slots_.size(), 0);
    }

private:
    struct Entry {
        std::size_t hash;
        Key key;
        Value value;
    };

    std::size_t mask() const { return slots_.size() - 1; }

    void place(std::size_t hash, std::uint32_t index) {
        std::size_t slot = hash & mask();
        while (slots_[slot] != 0) {
            slot = (slot + 1) & mask();
        }
        slots_[slot] = index;
    }

    void grow() {
        slots_.assign(slots_.empty() ? 64 : 2 * slots_.size(), 0);
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            place(entries_[i].hash, static_cast<std::uint32_t>(i + 1));
        }
    }

    std::vector<Entry> entries_;
    std::vector<std::uint32_t> slots_; // 1 + the index of an entry; 0 = empty
};

} // namespace quillon::rtf
