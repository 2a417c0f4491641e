/*
 * Stores a parser's expression pointers in a deque without owning them; erase checks the last
 * entry first and otherwise searches backwards.
 */
#include "interpreter/ExpressionList.h"

#include <algorithm>
#include <iterator>

namespace Larkwheel {

void ExpressionList::push_back(Expression* expression) {
    items_.push_back(expression);
}

void ExpressionList::erase(Expression* expression) {
    if (!items_.empty() && items_.back() == expression) {
        items_.pop_back();
        return;
    }
    auto found = std::find(items_.rbegin(), items_.rend(), expression);
    if (found != items_.rend()) {
        // The reverse iterator's base points one past the match, so it is advanced first; only the
        // most recently added copy of a repeated pointer is removed.
        items_.erase(std::next(found).base());
    }
}

void ExpressionList::clear() {
    std::deque<Expression*>().swap(items_);
}

} // namespace Larkwheel
