#pragma once

#include <cstddef>
#include <deque>

namespace Larkwheel {

class Expression;

// A parser's expressions in the order they were made. They are kept side by side in blocks rather
// than linked through the expressions: a script has many nodes, and an entry takes a pointer where
// links take two. Expressions leave the list from its end (the results of a statement's check);
// one taken out from elsewhere is looked for from the end, and one not in the list is left alone.
class ExpressionList {
public:
    using iterator = std::deque<Expression*>::const_iterator;

    iterator begin() const { return items_.begin(); }
    iterator end() const { return items_.end(); }
    size_t size() const { return items_.size(); }
    // The expression at `index` in the order they were added.
    Expression* at(size_t index) const { return items_[index]; }
    // The last expression added, or null.
    Expression* back() const { return items_.empty() ? nullptr : items_.back(); }
    bool empty() const { return items_.empty(); }
    void push_back(Expression* expression);
    // Takes the expression out; nothing when it is not in the list.
    void erase(Expression* expression);
    // Forgets every entry without touching the expressions.
    void clear();

private:
    std::deque<Expression*> items_;
};

} // namespace Larkwheel
