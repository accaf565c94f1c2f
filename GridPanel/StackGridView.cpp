/*
 * Lays the panel's cells out as a vertical stack of row stacks, with each cell wrapped in its own
 * SingleStackView inside a SteadyStackView row. setRows rebuilds only the rows whose views differ,
 * using holds to find the rows that are unchanged. It also holds back layout through arranging_
 * until every row is in place. The column spacing is kept in columnSpacing and pushed to every
 * row, both when rows are built and when it changes. Row and cell lookups go through rowStack,
 * which gives null for an index outside the grid, so the readers, the append and the remove do
 * nothing there.
 */
#include "GridPanel/StackGridView.hpp"

#include <algorithm>

#include "platform/core/MainThread.hpp"

namespace zelvana::gridpanel {

using platform::StackView;
using platform::View;

namespace {

// Sizes come back as signed 64-bit so they compare directly with the signed row and column indexes
// that callers pass, including negative ones.
std::int64_t count(const std::vector<std::shared_ptr<View>>& views) {
    return static_cast<std::int64_t>(views.size());
}

// Whether the row stack holds exactly these views, each in its wrapper.
bool holds(const View& row, const std::vector<std::shared_ptr<View>>& views) {
    // A row that is not a StackView, or that has a different cell count, never matches, so setRows
    // rebuilds it.
    const auto* stack = dynamic_cast<const StackView*>(&row);
    if (!stack || stack->arrangedSubviews().size() != views.size()) return false;
    for (std::size_t c = 0; c < views.size(); ++c) {
        const auto& wrapper = stack->arrangedSubviews()[c];
        // This checks identity, not equality: each view must sit directly in the wrapper at the
        // same position, so a row [a, b] that became [b, a] fails here.
        if (views[c]->superview() != wrapper.get()) return false;
    }
    return true;
}

std::shared_ptr<StackView> makeRow(const std::vector<std::shared_ptr<View>>& views,
                                   double spacing) {
    auto stack = std::make_shared<SteadyStackView>();
    stack->setSpacing(spacing);
    for (const auto& view : views)
        stack->addArrangedSubview(std::make_shared<SingleStackView>(view));
    return stack;
}

}  // namespace

StackGridView::StackGridView() {
    platform::assertMainThread();
    setOrientation(Orientation::vertical);
    setAlignment(Alignment::leading);
    setHuggingPriority(750, Orientation::vertical);
}

// A row that holds the same views as before stays as it is: a grid of
// thousands of cells changes only where it changed.
void StackGridView::setRows(const Rows& rows) {
    platform::assertMainThread();
    // Not copied: each copied view is a reference count to touch, in thousands of cells.
    const Rows placeholder = rows.empty() ? Rows{{std::make_shared<View>()}} : Rows{};
    const Rows& shown = rows.empty() ? placeholder : rows;
    // Set before the rows change, so that any layout() call made meanwhile is skipped until this
    // is cleared.
    arranging_ = true;
    // Surplus rows are trimmed from the end first, so the loop below only addresses rows that stay
    // or are new; with 5 rows shown and 3 wanted, rows 4 and then 3 go.
    while (arrangedSubviews().size() > shown.size()) {
        const auto view = arrangedSubviews().back();
        removeArrangedSubview(view.get());
        // Both calls are made, so the row leaves the arrangement and the view hierarchy.
        view->removeFromSuperview();
    }
    for (std::size_t r = 0; r < shown.size(); ++r) {
        if (r < arrangedSubviews().size()) {
            const auto old = arrangedSubviews()[r];
            if (holds(*old, shown[r])) continue;
            removeArrangedSubview(old.get());
            old->removeFromSuperview();
        }
        // Inserted at r, so a replaced row keeps its place and a new row lands after the last kept
        // one.
        insertArrangedSubview(makeRow(shown[r], columnSpacing), r);
    }
    // Reapplies the spacing to every row, whether kept or new; new rows already got it in makeRow.
    setColumnSpacing(columnSpacing);
    arranging_ = false;
    // One layout covers the whole change, and only when the grid is in a window.
    if (window()) layout();
}

void StackGridView::setColumnSpacing(double spacing) {
    platform::assertMainThread();
    columnSpacing = spacing;
    for (const auto& view : arrangedSubviews()) {
        if (auto* stack = dynamic_cast<StackView*>(view.get())) stack->setSpacing(spacing);
    }
}

void StackGridView::layout() {
    if (!arranging_) StackView::layout();
}

StackView* StackGridView::rowStack(std::int64_t row) const {
    // Negative and too-large indexes both give null.
    if (row < 0 || row >= count(arrangedSubviews())) return nullptr;
    return dynamic_cast<StackView*>(arrangedSubviews()[static_cast<std::size_t>(row)].get());
}

std::int64_t StackGridView::numberOfColumns() const {
    std::int64_t columns = 0;
    for (std::int64_t row = 0; row < numberOfRows(); ++row) {
        if (const StackView* stack = rowStack(row)) {
            columns = std::max(columns, count(stack->arrangedSubviews()));
        }
    }
    return columns;
}

std::int64_t StackGridView::numberOfRows() const {
    return count(arrangedSubviews());
}

SingleStackView* StackGridView::singleStackView(std::int64_t row, std::int64_t col) const {
    const StackView* stack = rowStack(row);
    if (!stack || col < 0 || col >= count(stack->arrangedSubviews())) return nullptr;
    return dynamic_cast<SingleStackView*>(
        stack->arrangedSubviews()[static_cast<std::size_t>(col)].get());
}

void StackGridView::appendView(std::shared_ptr<View> view, std::int64_t row) {
    platform::assertMainThread();
    if (StackView* stack = rowStack(row)) {
        stack->addArrangedSubview(std::make_shared<SingleStackView>(std::move(view)));
    }
}

void StackGridView::removeViews(std::int64_t startCol, std::int64_t row) {
    platform::assertMainThread();
    StackView* stack = rowStack(row);
    if (!stack || startCol < 0 || count(stack->arrangedSubviews()) <= startCol) return;
    // Pops from the end until startCol cells remain; for a row of 5 and a startCol of 2, cells 4,
    // 3 and 2 go.
    while (count(stack->arrangedSubviews()) > startCol) {
        const auto view = stack->arrangedSubviews().back();
        stack->removeArrangedSubview(view.get());
        view->removeFromSuperview();
    }
}

}  // namespace zelvana::gridpanel
