// RingQueue: a first-in first-out queue that reuses its storage. Adding at the back and taking
// from the front allocate nothing once the queue has held as many elements as it holds now;
// it grows, keeping the order, only past the most it ever held.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace voklink {

template <typename T> class RingQueue {
  public:
    bool Empty() const { return size_ == 0; }
    std::size_t Size() const { return size_; }
    T& Front() { return slots_[first_]; }
    const T& Front() const { return slots_[first_]; }

    void PushBack(T element) {
        if (size_ == slots_.size())
            Grow();
        slots_[Slot(size_)] = std::move(element);
        ++size_;
    }
    void PopFront() {
        first_ = Slot(1);
        --size_;
    }
    void Clear() {
        first_ = 0;
        size_ = 0;
    }
    // Removes the elements for which remove(element) is true; the others keep their order.
    template <typename Predicate> void RemoveIf(Predicate remove) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < size_; ++i) {
            if (!remove(slots_[Slot(i)])) {
                if (kept != i)
                    slots_[Slot(kept)] = std::move(slots_[Slot(i)]);
                ++kept;
            }
        }
        size_ = kept;
    }

  private:
    static constexpr std::size_t kFirstSlots = 16;

    // The slot of the element at this position from the front.
    std::size_t Slot(std::size_t position) const {
        return (first_ + position) & (slots_.size() - 1);
    }
    // Twice the slots (a power of two), the elements moved to the front in their order.
    void Grow() {
        // Not named "slots": Qt's headers make that word a macro.
        std::vector<T> grown(slots_.empty() ? kFirstSlots : 2 * slots_.size());
        for (std::size_t i = 0; i < size_; ++i)
            grown[i] = std::move(slots_[Slot(i)]);
        slots_ = std::move(grown);
        first_ = 0;
    }

    std::vector<T> slots_;
    std::size_t first_ = 0;
    std::size_t size_ = 0;
};

} // namespace voklink
