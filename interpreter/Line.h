#pragma once

#include <boost/container/small_vector.hpp>

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace Larkwheel {

class Expression;

// The items of one statement line in line order, as the tree holds them.
using LineItems = boost::container::small_vector<Expression*, 8>;

// A statement line being reduced. Every item has a place, numbered 0, 1, 2, ... in line order when
// the line is made; a step of the reduction takes the items it used up out of the line and puts
// its result in the place of the first of them. Places never move and are linked to their
// neighbours, so a step costs the same on a line of any length and the places of what is left
// stay in line order.
class Line {
public:
    Line() = default;
    template <typename Iterator>
    Line(Iterator first, Iterator last) {
        for (; first != last; ++first) {
            Append(*first);
        }
    }
    explicit Line(const LineItems& items) : Line(items.begin(), items.end()) {}

    // How many items the line holds.
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // The first item, or null.
    Expression* front() const { return head_ >= 0 ? items_[static_cast<size_t>(head_)] : nullptr; }
    // The items the line holds, in line order.
    LineItems Items() const;

    // The place of the first item, or -1 when the line is empty.
    int32_t First() const { return head_; }
    // The place of the item after or before the one at `place`, or -1.
    int32_t Next(int32_t place) const { return next_[static_cast<size_t>(place)]; }
    int32_t Previous(int32_t place) const { return previous_[static_cast<size_t>(place)]; }
    Expression* At(int32_t place) const { return items_[static_cast<size_t>(place)]; }
    // How many places the line was made with: every place is below it.
    size_t Places() const { return items_.size(); }
    // Whether the line holds `item` at `place`.
    bool Holds(int32_t place, const Expression* item) const {
        return place >= 0 && static_cast<size_t>(place) < items_.size() &&
               items_[static_cast<size_t>(place)] == item && linked_[static_cast<size_t>(place)];
    }
    // Puts `item` in the place of the one there.
    void Replace(int32_t place, Expression* item) { items_[static_cast<size_t>(place)] = item; }
    // Takes the item at `place` out of the line.
    void Remove(int32_t place);

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Expression*;
        using difference_type = std::ptrdiff_t;
        using pointer = Expression* const*;
        using reference = Expression* const&;

        const_iterator(const Line* line, int32_t place) : line_(line), place_(place) {}
        reference operator*() const { return line_->items_[static_cast<size_t>(place_)]; }
        const_iterator& operator++() {
            place_ = line_->Next(place_);
            return *this;
        }
        bool operator==(const const_iterator& other) const { return place_ == other.place_; }
        bool operator!=(const const_iterator& other) const { return place_ != other.place_; }

    private:
        const Line* line_;
        int32_t place_;
    };
    const_iterator begin() const { return {this, head_}; }
    const_iterator end() const { return {this, -1}; }

private:
    void Append(Expression* item);

    boost::container::small_vector<Expression*, 8> items_;
    boost::container::small_vector<int32_t, 8> next_;
    boost::container::small_vector<int32_t, 8> previous_;
    boost::container::small_vector<bool, 8> linked_;
    int32_t head_ = -1;
    int32_t tail_ = -1;
    size_t size_ = 0;
};

} // namespace Larkwheel
