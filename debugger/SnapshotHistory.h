// SnapshotHistory: the last snapshots of a byte array, read as history[entry][row] with row 0
// the newest. The rows turn in a ring, so taking a snapshot copies the array once instead of
// moving every older row down.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace voklink {

template <std::size_t Entries, std::size_t Rows> class SnapshotHistory {
    static_assert(Rows > 0);
    using Slots = std::array<std::array<std::uint8_t, Entries>, Rows>;

  public:
    // One entry's value in every row: history[entry][row].
    template <bool Writable> class EntryRows {
        using Byte = std::conditional_t<Writable, std::uint8_t, const std::uint8_t>;
        using Owner = std::conditional_t<Writable, SnapshotHistory, const SnapshotHistory>;

      public:
        EntryRows(Owner& history, std::size_t entry) : history_(history), entry_(entry) {}
        Byte& operator[](std::size_t row) const {
            return history_.slots_[history_.SlotOf(row)][entry_];
        }

      private:
        Owner& history_;
        std::size_t entry_;
    };

    static constexpr std::size_t size() { return Entries; }

    EntryRows<true> operator[](std::size_t entry) { return {*this, entry}; }
    EntryRows<false> operator[](std::size_t entry) const { return {*this, entry}; }

    // Takes the first Entries values of current as the new row 0; the oldest row is dropped.
    template <std::size_t N> void Push(const std::array<std::uint8_t, N>& current) {
        static_assert(N >= Entries);
        newest_ = newest_ == 0 ? Rows - 1 : newest_ - 1;
        std::copy_n(current.begin(), Entries, slots_[newest_].begin());
    }

  private:
    std::size_t SlotOf(std::size_t row) const {
        const std::size_t slot = newest_ + row;
        return slot < Rows ? slot : slot - Rows;
    }

    Slots slots_{};
    std::size_t newest_ = 0; // the slot holding row 0
};

} // namespace voklink
