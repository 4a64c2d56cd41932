// NameIndex: the lowest slot that holds each name of one symbol table, found by hashing.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace voklink {

// Keys are views into the table's own strings, so a name must stay as it is for as long as
// it is indexed. Empty names are never indexed. Capacity is a power of two above the table's
// slots, so that a probe sequence always ends at an empty entry.
template <int Capacity> class NameIndex {
    static_assert((Capacity & (Capacity - 1)) == 0, "a power of two");

  public:
    void Clear() {
        for (int i = 0; i < used_; ++i)
            entries_[filled_[i]] = {};
        used_ = 0;
    }

    // Keeps the lower slot when the name is indexed already.
    void Add(std::string_view name, int slot) {
        if (name.empty() || used_ >= Capacity - 1) // the table is smaller: never full
            return;
        int at = Home(name);
        while (entries_[at].slot >= 0) {
            if (entries_[at].name == name) {
                if (slot < entries_[at].slot)
                    entries_[at].slot = slot;
                return;
            }
            at = (at + 1) & (Capacity - 1);
        }
        entries_[at] = {name, slot};
        filled_[used_++] = static_cast<std::uint16_t>(at);
    }

    // The slot, or -1 when no slot holds the name.
    int Find(std::string_view name) const {
        for (int at = Home(name); entries_[at].slot >= 0; at = (at + 1) & (Capacity - 1)) {
            if (entries_[at].name == name)
                return entries_[at].slot;
        }
        return -1;
    }

  private:
    struct Entry {
        std::string_view name;
        int slot = -1;
    };

    static int Home(std::string_view name) {
        std::uint32_t hash = 2166136261u; // FNV-1a
        for (const char c : name)
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        return static_cast<int>((hash ^ (hash >> 15)) & (Capacity - 1));
    }

    std::array<Entry, Capacity> entries_{};
    std::array<std::uint16_t, Capacity> filled_{};
    int used_ = 0;
};

} // namespace voklink
