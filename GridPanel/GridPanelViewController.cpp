/*
 * Builds and maintains the grid panel's content view: a blurred backdrop holding a vertical stack
 * with the clipped grid of cell views and a collapsible search field. reload stores a CellGrid.
 * The first call builds the view tree; later calls only repopulate it. Cells are built at once
 * while the panel is open, or put off until viewWillAppear, gridView or cellView asks for them,
 * and each build reuses the previous build's cells by element. sizeToFit shrinks cells to fit the
 * screen's visible frame and centres the window, while local key monitors move, search and select
 * the highlight. A drag previews into newGrid without touching grid, and an open rename popover
 * suspends the monitors and postpones rebuilds through renaming_ and rebuildPending_.
 */
#include "GridPanel/GridPanelViewController.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "GridPanel/DialogPopover.hpp"
#include "GridPanel/DropPreview.hpp"
#include "GridPanel/EmptyGridElement.hpp"
#include "GridPanel/GridPanelView.hpp"
#include "GridPanel/GridPanelWindow.hpp"
#include "GridPanel/GridPanelWindowController.hpp"
#include "GridPanel/GridUnitStackView.hpp"
#include "GridPanel/KeyCode.hpp"
#include "GridPanel/KeySymbols.hpp"
#include "GridPanel/TitlePrefix.hpp"
#include "Logging/Logging.hpp"
#include "platform/appkit/Event.hpp"
#include "platform/appkit/Screen.hpp"
#include "platform/appkit/TextView.hpp"
#include "platform/core/MainThread.hpp"

namespace zelvana::gridpanel {

using platform::Event;
using platform::Rect;
using platform::Size;
using platform::StackView;

namespace {

// Option alone among the modifiers that do not depend on the device.
bool isExactlyOption(const Event& event) {
    // Compared for equality, so Option held together with Shift or Command gives false; this is
    // how Option-Return is told apart from plain Return.
    return event.deviceIndependentModifierFlags() == platform::ModifierFlags(Event::option);
}

// 0 to 9 for a text that is one digit.
std::optional<std::int64_t> singleDigit(const std::string& text) {
    // Only one ASCII digit qualifies: "7" gives 7, while "12", "a" or an empty text give none.
    if (text.size() != 1 || text[0] < '0' || text[0] > '9') return std::nullopt;
    return text[0] - '0';
}

// The elements of a grid, row by row, as the delegate gets them.
ElementRows elementRows(const CellGrid& grid) {
    ElementRows rows;
    for (const auto& row : grid) {
        auto& elements = rows.emplace_back();
        // Rows keep the grid's shape: a row of three units gives three elements, and an empty row
        // stays empty.
        for (const auto& unit : row) elements.push_back(unit->element());
    }
    return rows;
}

// The search field takes no height until type-to-search shows it.
class CollapsedTextField final : public platform::TextField {
public:
    Size intrinsicContentSize() const override {
        // Only the height is overridden; the width still comes from the base TextField.
        return {TextField::intrinsicContentSize().width, 0};
    }
};

std::int64_t length(const CellGrid::Row& row) {
    return static_cast<std::int64_t>(row.size());
}

// The place inside the grid nearest to `loc`; none in a grid without cells.
std::optional<CellUnitAndLoc> clampedInto(const CellGrid& grid, GridLoc loc) {
    const auto rows = static_cast<std::int64_t>(grid.grid.size());
    // Starts at loc.row clamped into the grid and walks upward past empty rows. For example, with
    // row sizes {3, 0, 2} and loc (1, 5), row 1 is empty, so row 0 is used with column clamp(5, 0,
    // 2) = 2, giving (0, 2). With no rows, rows - 1 is -1 and the loop never runs.
    for (auto row = std::min(std::max<std::int64_t>(loc.row, 0), rows - 1); row >= 0; --row) {
        const auto& cells = grid.grid[static_cast<std::size_t>(row)];
        if (cells.empty()) continue;
        return grid.at(GridLoc{row, std::clamp<std::int64_t>(loc.col, 0, length(cells) - 1)});
    }
    // Reached when the grid has no rows, or when every row from the clamped one upward is empty;
    // the grid's firstCellAndLoc decides the result then.
    return grid.firstCellAndLoc();
}

// Short rows are padded like their own first element.
std::optional<Size> padLikeFirst(const CellGrid::Row& row) {
    // An empty row yields no size, and its padding fills are then built from an empty optional.
    return row.empty() ? std::nullopt : row.front()->element()->size();
}

}  // namespace

GridPanelViewController::GridPanelViewController(std::shared_ptr<GridPanelOptions> options)
    : options_(std::move(options)) {
    platform::assertMainThread();
    // Without options the delegates stay empty, and each later options read in this class falls
    // back to a default such as radius 0 or titles off.
    if (!options_) return;
    searchDelegate = options_->searchDelegate;
    gridDelegate = options_->delegate;
}

GridPanelViewController::~GridPanelViewController() = default;

void GridPanelViewController::loadView() {
    auto view = std::make_shared<GridPanelView>(Rect{});
    view->setWantsLayer(true);
    // The outer view's radius is one point larger than the backdrop's radius set in
    // makeTransparentView, with a one-point clear border.
    view->layer()->cornerRadius = (options_ ? options_->radius : 0) + 1;
    view->layer()->borderWidth = 1;
    view->layer()->borderColor = platform::Color::clear();
    setView(view);
}

void GridPanelViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // The backdrop must exist before the stack goes into it, and the stack's frame is taken from
    // the backdrop's bounds, sized from the options' width and height.
    makeTransparentView();
    makeStackView();
    transparentView_->addSubview(stackView_);
    view()->addSubview(transparentView_);
    stackView_->setFrame(transparentView_->bounds());  // pinned to the backdrop's edges
    // The monitors are installed as soon as the view loads, before any grid arrives; onKeyDown
    // passes keys through while the panel is closed.
    installMonitors();
    // Copies the options' delegate again, overwriting any gridDelegate assigned directly since
    // construction.
    if (options_) gridDelegate = options_->delegate;
}

void GridPanelViewController::makeTransparentView() {
    const double width = options_ ? options_->width : 0;
    const double height = options_ ? options_->height : 0;
    transparentView_ =
        std::make_shared<platform::VisualEffectView>(Rect::make(0, 0, width, height));
    transparentView_->setState(platform::VisualEffectView::State::active);
    transparentView_->setWantsLayer(true);
    transparentView_->setBlendingMode(platform::VisualEffectView::BlendingMode::behindWindow);
    transparentView_->layer()->cornerRadius = options_ ? options_->radius : 0;
    transparentView_->setMaterial(
        static_cast<platform::VisualEffectView::Material>(options_ ? options_->material : 6));
}

void GridPanelViewController::makeStackView() {
    stackView_ = std::make_shared<StackView>();
    stackView_->setSpacing(0);
    // The stack holds the grid's clip view above the search field; both are added in buildGrid.
    stackView_->setOrientation(StackView::Orientation::vertical);
    stackView_->setDistribution(StackView::Distribution::fillEqually);
    if (options_) stackView_->setEdgeInsets(options_->edgeInsets);
    stackView_->setTranslatesAutoresizingMaskIntoConstraints(false);
}

void GridPanelViewController::reload(CellGrid cells) {
    platform::assertMainThread();
    grid = std::move(cells);
    // Only the first reload builds the view tree; later ones refill the existing StackGridView and
    // keep the clip view and search field.
    if (!gridView_) {
        buildGrid();
    } else {
        populateGrid();
    }
}

void GridPanelViewController::buildGrid() {
    platform::assertMainThread();
    // Calling view() makes loadView and viewDidLoad run first, so stackView_ exists before it is
    // used below.
    view();  // loaded
    // A repeated build first detaches the previous clip view from the stack before a new one
    // replaces it.
    if (gridStackView_) {
        stackView_->removeArrangedSubview(gridStackView_.get());
        gridStackView_->removeFromSuperview();
    }
    gridView_ = std::make_shared<StackGridView>();
    // Spacing is set before the cells are populated. At scale 1 it is 23; at scale 0.5 it is 11.5.
    setSpacing(cellSpacing * cellScale_);
    populateGrid();
    // The panel view gets the grid view and a weak back-reference, so its drag handling can reach
    // the grid and call this controller without owning it.
    if (auto* panelView = dynamic_cast<GridPanelView*>(view().get())) {
        panelView->gridView = gridView_;
        panelView->viewController = weak_.ref();
    }
    gridStackView_ = std::make_shared<GridClipView>();
    gridStackView_->addArrangedSubview(gridView_);
    // gridInset pads all four sides, which is why sizeToFit adds 2 * gridInset to each dimension.
    gridStackView_->setEdgeInsets({gridInset, gridInset, gridInset, gridInset});
    stackView_->addArrangedSubview(gridStackView_);
    textField_ = std::make_shared<CollapsedTextField>();
    textField_->setDelegate(this);
    // The search field is always built but shown only when textFieldTypeMatch is set; otherwise
    // onKeyDown's typeToSelect handles typing.
    textField_->setHidden(!(options_ && options_->textFieldTypeMatch));
    stackView_->addArrangedSubview(textField_);
    // Forces the next sizeToFit to lay out even if the window already has the fitting size.
    layoutIsDue_ = true;
    sizeToFit();
}

std::shared_ptr<GridUnitStackView> GridPanelViewController::makeCell(const CellUnitRef& unit,
                                                                     GridLoc loc) {
    auto cell = std::make_shared<GridUnitStackView>();
    // Each new cell gets the current titles option and a weak link back to this controller as its
    // host.
    cell->configure(unit, options_ && options_->showTitles, weak_.ref());
    cell->loc = loc;
    return cell;
}

void GridPanelViewController::populateGrid() {
    platform::assertMainThread();
    if (renaming_) {
        // The open popover edits a cell of this build: rebuild when it ends.
        rebuildPending_ = true;
        // Nothing is touched until then: renameDidEnd calls populateGrid again once it clears
        // renaming_.
        return;
    }
    // A preview of the grid that was replaced would put its cells back.
    newGrid.reset();
    gridModified = false;
    // A grid that arrives before buildGrid has no view to fill yet; buildGrid calls populateGrid
    // itself.
    if (!grid || !gridView_) return;
    if (isPanelOpen()) {
        showRows(grid->grid, padLikeFirst);
    } else {
        // Thousands of cells nobody sees: built when the panel is shown.
        cellsAreDue_ = true;
        // Highlights are still tracked from the grid's element flags, so current and newSelection
        // stay correct while the views wait.
        trackCells(grid->grid);
    }
    // A current place that fell outside the new grid moves to the nearest cell. For example, (4,
    // 2) in a grid now three rows deep moves to row 2, with its column clamped to that row.
    if (current && !grid->at(current->loc)) current = clampedInto(*grid, current->loc);
    // The highlight goes through highlight(), so the old element's flag is cleared and the
    // delegate hears of the move, unlike current, which is assigned directly.
    if (newSelection && !grid->at(newSelection->loc))
        highlight(clampedInto(*grid, newSelection->loc));
    // Put-off cells have no size to fit yet; viewWillAppear sizes the panel once showDueCells has
    // built them.
    if (!cellsAreDue_) sizeToFit();
}

void GridPanelViewController::showDueCells() {
    // Waits during a rename as well; trackCells already ran when the build was put off, so only
    // the views are built here.
    if (!cellsAreDue_ || !grid || !gridView_ || renaming_) return;
    cellsAreDue_ = false;
    buildCells(grid->grid, padLikeFirst);
    sizeToFit();
}

StackGridView* GridPanelViewController::gridView() const {
    // const_cast lets this const getter build put-off cells, so callers get the grid's views
    // rather than an unfilled grid.
    const_cast<GridPanelViewController*>(this)->showDueCells();
    return gridView_.get();
}

GridPanelViewController::Placed* GridPanelViewController::Earlier::find(const GridElement* element,
                                                                        GridLoc loc) {
    const auto row = static_cast<std::size_t>(loc.row);
    const auto col = static_cast<std::size_t>(loc.col);
    // Fast path: the element still sits at the same row and column as in the last build, compared
    // by address.
    if (row < placed.size() && col < placed[row].size() && placed[row][col].element == element)
        return &placed[row][col];
    // Sorted once rather than hashed: a node per cell cost more than the search.
    using Entry = std::pair<const GridElement*, Placed*>;
    // The sorted index is built on the first miss and reused for the rest of the build; it points
    // into placed, whose vectors are not resized afterwards.
    if (!byElement) {
        byElement.emplace();
        for (auto& cells : placed) {
            for (auto& cell : cells) byElement->emplace_back(cell.element, &cell);
        }
        // An element placed twice is found at its first place.
        std::ranges::stable_sort(*byElement, {}, &Entry::first);
    }
    // Binary search on the element's address. A place whose cell was already taken still matches,
    // and cellFor then sees a null cell.
    const auto found = std::ranges::lower_bound(*byElement, element, {}, &Entry::first);
    return found != byElement->end() && found->first == element ? found->second : nullptr;
}

std::shared_ptr<GridUnitStackView> GridPanelViewController::cellFor(const CellUnitRef& unit,
                                                                    GridLoc loc, Earlier& earlier) {
    const bool showTitles = options_ && options_->showTitles;
    // Fill cells are interchangeable: the first earlier fill that already shows as this unit would
    // is taken, and it is exchanged for null so no later place takes it too.
    if (unit->type() == GridUnitType::fill) {
        const auto found = std::ranges::find_if(earlier.fills, [&](const auto& fill) {
            return fill && fill->showsAsConfigured(*unit, showTitles);
        });
        auto cell =
            found != earlier.fills.end() ? std::exchange(*found, nullptr) : makeCell(unit, loc);
        // Only a reused fill needs reuseFor; makeCell already set the unit and loc of a new one.
        if (found != earlier.fills.end()) cell->reuseFor(unit, loc);
        // Fills are kept apart from placed, so they never enter the by-element index or take up
        // columns in placed.
        cells_.fills.push_back(cell);
        return cell;
    }
    // An element shown twice gets a cell of its own the second time.
    Placed* placed = earlier.find(unit->element().get(), loc);
    // If an earlier place already moved this cell out, the pointer is null here and a new cell is
    // made.
    auto cell = placed ? std::move(placed->cell) : nullptr;
    // A cell configured differently, for example under another titles setting, is dropped and
    // rebuilt rather than reused.
    if (cell && cell->showsAsConfigured(*unit, showTitles)) {
        cell->reuseFor(unit, loc);
    } else {
        cell = makeCell(unit, loc);
    }
    const auto row = static_cast<std::size_t>(loc.row);
    // Cells are appended in column order and fills never enter placed, so placed[row][c] matches
    // the unit at column c; rememberCell and Earlier::find rely on that indexing.
    if (cells_.placed.size() <= row) cells_.placed.resize(row + 1);
    cells_.placed[row].push_back({unit->element().get(), cell});
    return cell;
}

void GridPanelViewController::rememberCell(GridLoc loc, const GridElement* element,
                                           std::shared_ptr<GridUnitStackView> cell) {
    const auto row = static_cast<std::size_t>(loc.row);
    const auto col = static_cast<std::size_t>(loc.col);
    // Places outside what the last build recorded are ignored.
    if (row < cells_.placed.size() && col < cells_.placed[row].size())
        cells_.placed[row][col] = {element, std::move(cell)};
}

void GridPanelViewController::showRows(const std::vector<CellGrid::Row>& rows,
                                       const FillSize& fillSize) {
    // Clears the deferral first: these rows are built now, whatever was put off.
    cellsAreDue_ = false;
    buildCells(rows, fillSize);
    // Tracking runs after the build, so a highlight found by trackCell can redraw and reveal a
    // view that is already in place.
    trackCells(rows);
}

void GridPanelViewController::trackCells(const std::vector<CellGrid::Row>& rows) {
    for (std::int64_t r = 0; r < static_cast<std::int64_t>(rows.size()); ++r) {
        const auto& row = rows[static_cast<std::size_t>(r)];
        // Padding fills are not in these rows, so they are never tracked.
        for (std::int64_t c = 0; c < length(row); ++c)
            trackCell(row[static_cast<std::size_t>(c)], r, c);
    }
}

// Cells whose element shows as it did are kept: only what changed is built.
void GridPanelViewController::buildCells(const std::vector<CellGrid::Row>& cells,
                                         const FillSize& fillSize) {
    std::int64_t columns = 0;
    // columns is the longest row's length; for example, rows of 4, 2 and 3 units get 0, 2 and 1
    // fill cells.
    for (const auto& row : cells) columns = std::max(columns, length(row));
    // The previous build's cells move into earlier and cells_ starts empty; cells this build does
    // not take are released with earlier when the function returns.
    Earlier earlier{std::exchange(cells_.placed, {}), std::exchange(cells_.fills, {}), {}};
    StackGridView::Rows rows;
    for (std::int64_t r = 0; r < static_cast<std::int64_t>(cells.size()); ++r) {
        const auto& row = cells[static_cast<std::size_t>(r)];
        auto& views = rows.emplace_back();
        for (std::int64_t c = 0; c < length(row); ++c) {
            const auto& unit = row[static_cast<std::size_t>(c)];
            views.push_back(cellFor(unit, GridLoc{r, c}, earlier));
        }
        // Padding exists only in the views.
        const auto size = fillSize(row);
        for (std::int64_t c = length(row); c < columns; ++c) {
            // Each fill gets a fresh EmptyGridElement, so fills are matched only through cellFor's
            // fill branch, never by element.
            auto fill = std::make_shared<CellUnit>(std::make_shared<EmptyGridElement>(size),
                                                   GridUnitType::fill);
            views.push_back(cellFor(fill, GridLoc{r, c}, earlier));
        }
    }
    // In the window the grid lays out the rows it was handed itself.
    gridView_->setRows(rows);
    // A grid view outside any window sets layoutIsDue_, so the next sizeToFit lays out the stack
    // itself.
    if (!gridView_->window()) layoutIsDue_ = true;
}

void GridPanelViewController::displayGrid(std::optional<std::int64_t> /*id*/,
                                          const std::vector<CellGrid::Row>& rows) {
    platform::assertMainThread();
    // The rows are wrapped in a CellGrid with no id only to find the first cell; a preview whose
    // first cell has no size shows nothing.
    const CellGrid shown{std::nullopt, rows};
    const CellUnitRef first = shown.firstCell();
    if (!gridView_ || !first || !first->element()->size()) return;
    const auto size = first->element()->size();
    // Every fill takes the first cell's size, unlike populateGrid's padLikeFirst, which pads each
    // row like that row's own first element.
    showRows(rows, [size](const CellGrid::Row&) { return size; });
    sizeToFit();
}

void GridPanelViewController::showEmptyCell(std::int64_t row, std::int64_t col) {
    platform::assertMainThread();
    // cellView builds put-off cells first, so the placeholder lands on a real view.
    GridUnitStackView* cell = cellView(row, col);
    if (!cell || !cell->unit()) return;
    // Sized like the cell's own element, so the layout keeps its shape; only the view changes,
    // while grid and cells_ are left as they are.
    auto placeholder = std::make_shared<CellUnit>(
        std::make_shared<EmptyGridElement>(cell->unit()->element()->size()), GridUnitType::initial);
    cell->configure(placeholder, options_ && options_->showTitles, weak_.ref());
    cell->loc = GridLoc{row, col};
    cell->setNeedsDisplay(true);
    layoutIsDue_ = true;
}

void GridPanelViewController::previewDrop(GridCoords coords) {
    platform::assertMainThread();
    if (!draggedCell_ || !grid) return;
    // A cell that is no longer where it was dragged from previews nothing.
    const auto origin = grid->at(draggedCell_->loc);
    // The unit is compared by pointer, so an equal but different unit previews nothing.
    if (!origin || origin->unit != draggedCell_->unit) return;
    DropPreview preview = dropPreview(*grid, draggedCell_->loc, coords);
    // newGrid and gridModified hold the preview until commitDrop, while grid stays as it was
    // before the drag.
    newGrid = std::move(preview.grid);
    gridModified = preview.modified;
    displayGrid(newGrid->id, newGrid->grid);
}

void GridPanelViewController::commitDrop() {
    platform::assertMainThread();
    if (!newGrid || !grid) return;
    // A drop that changed nothing shows the original grid again.
    if (!gridModified) {
        displayGrid(grid->id, grid->grid);
        return;
    }
    // When no drag is recorded, committedGrid is handed a null unit.
    const auto committed = committedGrid(*newGrid, draggedCell_ ? draggedCell_->unit : nullptr);
    // The preview is cleared whatever the outcome, before either branch below.
    newGrid.reset();
    if (!committed) {
        // Without the dragged cell or a single place for it, nothing moves.
        logging::Logging::warning("Refused a drop without a dragged cell and one place for it");
        displayGrid(grid->id, grid->grid);
        return;
    }
    // Only a committed drop replaces grid and tells the delegate, which gets the elements row by
    // row.
    grid = *committed;
    displayGrid(grid->id, grid->grid);
    if (auto* delegate = gridDelegate.get()) delegate->gridChanged(grid->id, elementRows(*grid));
}

void GridPanelViewController::trackCell(const CellUnitRef& unit, std::int64_t row,
                                        std::int64_t col) {
    platform::assertMainThread();
    // The flags live on the elements. When several units are flagged, the last one in
    // row-then-column order wins, since each match overwrites the one before.
    if (unit->element()->isCurrent()) current = CellUnitAndLoc{unit, GridLoc{row, col}};
    if (unit->element()->isNewSelection()) highlight(CellUnitAndLoc{unit, GridLoc{row, col}});
}

void GridPanelViewController::pointerMoved(const std::optional<CellUnitAndLoc>& cell) {
    platform::assertMainThread();
    // While cursorSelects is false, pointer movement leaves the highlight alone; resetSelection
    // turns it back on.
    if (cursorSelects) highlight(cell);
}

void GridPanelViewController::highlight(const std::optional<CellUnitAndLoc>& cell) {
    // The old element is unflagged and redrawn before newSelection changes, then the new one is
    // flagged, redrawn and revealed. Passing none clears the highlight and still tells the
    // delegate, with null.
    clearHighlight();
    newSelection = cell;
    markSelection();
}

void GridPanelViewController::redisplay(const std::optional<CellUnitAndLoc>& cell) const {
    if (!cell || !gridView_) return;
    // Uses builtCellView, so a redraw never forces put-off cells to be built.
    if (GridUnitStackView* view = builtCellView(cell->loc.row, cell->loc.col))
        view->setNeedsDisplay(true);
}

GridUnitStackView* GridPanelViewController::cellView(std::int64_t row, std::int64_t col) const {
    const_cast<GridPanelViewController*>(this)->showDueCells();
    return builtCellView(row, col);
}

GridUnitStackView* GridPanelViewController::builtCellView(std::int64_t row,
                                                          std::int64_t col) const {
    // Null while cells are put off; otherwise the cell view is the first arranged subview of that
    // place's single stack.
    if (!gridView_ || cellsAreDue_) return nullptr;
    const SingleStackView* single = gridView_->singleStackView(row, col);
    if (!single || single->arrangedSubviews().empty()) return nullptr;
    return dynamic_cast<GridUnitStackView*>(single->arrangedSubviews().front().get());
}

void GridPanelViewController::markSelection() {
    platform::assertMainThread();
    if (newSelection) {
        newSelection->unit->element()->setIsNewSelection(true);
        redisplay(newSelection);
        revealHighlight();
    }
    // The delegate hears of every call, with null when nothing is highlighted.
    if (auto* delegate = gridDelegate.get())
        delegate->selectionChanged(newSelection ? newSelection->unit->element() : nullptr);
}

void GridPanelViewController::clearHighlight() {
    platform::assertMainThread();
    closeTimer.cancel();  // any change of the highlight keeps the panel open
    if (newSelection) {
        newSelection->unit->element()->setIsNewSelection(false);
        redisplay(newSelection);
    }
}

void GridPanelViewController::resetSelection() {
    platform::assertMainThread();
    // The flag is cleared here and again in clearHighlight. newSelection is reset only after
    // clearHighlight, so that it still knows which cell to redraw; markSelection then reports
    // null.
    if (newSelection) newSelection->unit->element()->setIsNewSelection(false);
    current.reset();
    clearHighlight();
    newSelection.reset();
    markSelection();
    cursorSelects = true;
    closeTimer.cancel();
}

void GridPanelViewController::sizeToFit() {
    platform::assertMainThread();
    platform::Window* window = view()->window();
    const auto screen = window ? window->centeringScreen() : std::nullopt;
    // Nothing is sized until the view is in a window with a centring screen and the grid view
    // exists.
    if (!screen || !gridView_) return;
    // The panel lies wholly inside the visible frame of the screen it shows on.
    const Size area = screen->visibleFrame().size;
    Size fitting = gridView_->fittingSize();
    // The room excludes the insets on both sides. The grid is measured again after a scale change,
    // since the rescaled cells change its size.
    if (scaleCellsToFit(fitting, {area.width - 2 * gridInset, area.height - 2 * gridInset}))
        fitting = gridView_->fittingSize();
    // For example, a grid fitting 900 by 500 on a 1440 by 875 area gives content of 940 by 540;
    // the min caps the result at the area when even the smallest cells do not fit.
    const Size content{std::min(fitting.width + 2 * gridInset, area.width),
                       std::min(fitting.height + 2 * gridInset, area.height)};
    // Laying out thousands of cells again for nothing is what showing the
    // panel would cost: only new cells or a new size need it (the grid's own,
    // too: a panel as large as the screen keeps its size as the grid grows).
    const bool resized = window->frame().size != content || gridView_->frame().size != fitting;
    // std::exchange clears layoutIsDue_ whichever branch is taken.
    if (std::exchange(layoutIsDue_, false) || resized) {
        transparentView_->setFrameSize(content);
        stackView_->setFrame(transparentView_->bounds());
        window->setContentSize(content);
        // A panel of the same size lays out nothing itself.
        stackView_->layout();
    }
    // Centring and revealing run on every call, even when nothing was laid out.
    window->center();
    revealHighlight();
    view()->setNeedsDisplay(true);
}

bool GridPanelViewController::scaleCellsToFit(Size fitting, Size room) {
    const GridUnitStackView* first = builtCellView(0, 0);
    // Scaling needs a built first cell, and a drag or rename keeps the scale it started with.
    if (draggedCell_ || renaming_ || !grid || !first) return false;
    // Cells and spacing scale alike, so the grid's size follows the scale.
    const Size natural{fitting.width / cellScale_, fitting.height / cellScale_};
    const Size cell = first->fittingSize();
    const double shorter = std::min(cell.width, cell.height) / cellScale_;
    // The negated comparisons reject zero, negative and NaN sizes alike.
    if (!(natural.width > 0) || !(natural.height > 0) || !(shorter > 0)) return false;
    // For example, cells of 80 by 60 give shorter = 60 and smallest = min(1, 40/60) ≈ 0.667. A
    // grid 2000 wide in a room of 1400 wants 0.7 and gets it; a room of 1000 wants 0.5 and is
    // clamped to 0.667.
    const double smallest = std::min(1.0, minimumCellSide / shorter);
    const double scale = std::clamp(
        std::min({1.0, room.width / natural.width, room.height / natural.height}), smallest, 1.0);
    // A scale within a millionth of the present one, relative to it, counts as unchanged, so
    // recomputing the same value causes no rescale or layout.
    if (std::abs(scale - cellScale_) < 1e-6 * cellScale_) return false;
    cellScale_ = scale;
    setSpacing(cellSpacing * scale);
    rescaleCells();
    layoutIsDue_ = true;
    return true;
}

// In place: a large grid's first show built every cell twice, once to learn
// the grid's size and once at the scale that fits it.
void GridPanelViewController::rescaleCells() {
    // Each built cell, fills included, is configured again with its own unit; the views are kept
    // rather than replaced.
    const bool showTitles = options_ && options_->showTitles;
    const auto rescale = [&](GridUnitStackView* cell) {
        if (cell && cell->unit()) cell->configure(cell->unit(), showTitles, weak_.ref());
    };
    for (const auto& row : cells_.placed) {
        for (const auto& placed : row) rescale(placed.cell.get());
    }
    for (const auto& fill : cells_.fills) rescale(fill.get());
}

void GridPanelViewController::setSpacing(double spacing) {
    // The rows already built too: a rescale reuses them.
    gridView_->setColumnSpacing(spacing);
    gridView_->rowSpacing = spacing;
    gridView_->setSpacing(spacing);
}

void GridPanelViewController::revealHighlight() {
    // Prefers the highlight over current and does not build put-off cells. The rect is converted
    // into grid-view coordinates for the clip view to reveal.
    const auto& shown = newSelection ? newSelection : current;
    GridUnitStackView* cell = shown ? builtCellView(shown->loc.row, shown->loc.col) : nullptr;
    if (!cell || !gridStackView_) return;
    gridStackView_->reveal(cell->convertRectToView(cell->bounds(), gridView_.get()));
}

void GridPanelViewController::closePanel() {
    platform::assertMainThread();
    // Does nothing when the view has no panel window controller.
    if (GridPanelWindowController* controller = panelWindowController()) controller->close();
}

bool GridPanelViewController::updateCell(const CellUnitRef& unit, std::int64_t row,
                                         std::int64_t col,
                                         const std::map<std::string, GridElementRef>& updated) {
    platform::assertMainThread();
    const auto& id = unit->element()->id();
    const auto found = id ? updated.find(*id) : updated.end();
    // Returns true even when nothing is replaced: for a unit without an id, an id missing from
    // updated, or a place outside the grid.
    if (found == updated.end() || !gridView_ || !grid || !grid->at(GridLoc{row, col})) return true;
    // The new unit keeps the old unit's type, with the updated element.
    auto replaced = std::make_shared<CellUnit>(found->second, unit->type());
    // Cells put off are built from the grid: only it changes.
    SingleStackView* single = cellsAreDue_ ? nullptr : gridView_->singleStackView(row, col);
    // The old view is taken off the single stack and a fresh cell is put in; rememberCell records
    // it so the next build can reuse it by element.
    if (single) {
        auto cell = makeCell(replaced, GridLoc{row, col});
        if (!single->arrangedSubviews().empty()) {
            const auto old = single->arrangedSubviews().front();
            single->removeArrangedSubview(old.get());
            old->removeFromSuperview();
        }
        single->addArrangedSubview(cell);
        layoutIsDue_ = true;
        rememberCell(GridLoc{row, col}, replaced->element().get(), cell);
    }
    // The grid gets the replacement whether or not a view was built, so cells built later show it
    // too.
    grid->grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = std::move(replaced);
    return true;
}

GridPanelWindowController* GridPanelViewController::panelWindowController() const {
    // const_cast is needed because view() may load the view; the path runs from view to window to
    // that window's controller.
    const auto& view = const_cast<GridPanelViewController*>(this)->view();
    platform::Window* window = view ? view->window() : nullptr;
    return window ? dynamic_cast<GridPanelWindowController*>(window->windowController()) : nullptr;
}

bool GridPanelViewController::isPanelOpen() const {
    GridPanelWindowController* controller = panelWindowController();
    auto* window = controller ? dynamic_cast<GridPanelWindow*>(controller->window()) : nullptr;
    // Open means GridPanelWindow's own isOpen flag; any other window counts as closed.
    return window && window->isOpen;
}

bool GridPanelViewController::hasMonitors() const {
    // True only when all three monitors are active.
    return keyDownMonitor_.isActive() && keyUpMonitor_.isActive() && flagMonitor_.isActive();
}

void GridPanelViewController::installMonitors() {
    platform::assertMainThread();
    using Handler = std::optional<Event> (GridPanelViewController::*)(const Event&);
    const auto add = [this](platform::Subscription& token, platform::EventTypeMask mask,
                            Handler handler) {
        // An active token is left alone, so a second call adds nothing.
        if (token.isActive()) return;
        // The closure holds only a weak reference; once the controller is gone, events pass
        // through unchanged.
        token = Event::addLocalMonitor(mask, [weak = weak_.ref(), handler](const Event& event) {
            GridPanelViewController* controller = weak.get();
            // A handler that returns none swallows the event; one that returns the event delivers
            // it.
            return controller ? (controller->*handler)(event) : std::optional<Event>(event);
        });
    };
    add(keyDownMonitor_, platform::EventMask::keyDown, &GridPanelViewController::onKeyDown);
    add(keyUpMonitor_, platform::EventMask::keyUp, &GridPanelViewController::onKeyUp);
    add(flagMonitor_, platform::EventMask::flagsChanged, &GridPanelViewController::onFlagsChanged);
}

void GridPanelViewController::removeMonitors() {
    platform::assertMainThread();
    keyDownMonitor_.cancel();
    keyUpMonitor_.cancel();
    flagMonitor_.cancel();
}

std::optional<Event> GridPanelViewController::onKeyDown(const Event& event) {
    // While the panel is closed, key-downs reach the app untouched.
    if (!isPanelOpen()) return event;
    switch (event.keyCode) {
        case platform::kVK_Return:
        case platform::kVK_ANSI_KeypadEnter:
            // Option-Return renames, on its key-up.
            if (!isExactlyOption(event)) activateOrClose();
            // Return and Enter are swallowed even when Option defers them to the key-up.
            return std::nullopt;
        case platform::kVK_Escape:
            if (!renaming_) closePanel();  // an open popover takes Escape itself
            return std::nullopt;
        case platform::kVK_Space:
            // Space selects the highlighted element; unlike Return, it never closes the panel when
            // nothing is highlighted.
            if (newSelection) {
                const auto unit = newSelection->unit;  // selecting may rebuild the grid
                unit->element()->select();
            }
            return std::nullopt;
        default:
            break;
    }
    const auto& arrows = KeyCode::arrowDirections();
    // Arrow keys map to directions through KeyCode's table and move the highlight.
    if (const auto arrow = arrows.find(event.keyCode); arrow != arrows.end()) {
        move(arrow->second);
        return std::nullopt;
    }
    // Typing searches here only when the search field is off; a key that leaves nothing
    // highlighted falls through to handOver.
    if (options_ && !options_->textFieldTypeMatch && typeToSelect(event.keyCode)) {
        return std::nullopt;
    }
    return handOver(event);
}

bool GridPanelViewController::typeToSelect(std::uint16_t keyCode) {
    // The key's own text on the current layout, whatever the modifiers; a
    // key that gives none searches nothing.
    const auto text = keyString(keyCode);
    if (!text || text->empty()) return false;
    // For example, "3" highlights the third cell, while "0" goes straight to the title search.
    if (const auto digit = singleDigit(*text); digit && *digit >= 1) {
        selectNumber(*digit);
        if (newSelection) return true;
    }
    searchTitles(*text);
    return newSelection.has_value();
}

std::optional<Event> GridPanelViewController::handOver(const Event& event) {
    // Keys not in handledKeys pass on; listed ones go to the delegate, whose answer is delivered,
    // and they are swallowed when there is no delegate.
    if (!options_ ||
        std::ranges::find(options_->handledKeys, event.keyCode) == options_->handledKeys.end()) {
        return event;
    }
    auto* delegate = gridDelegate.get();
    return delegate ? delegate->handleKeyDown(event) : std::nullopt;
}

void GridPanelViewController::activateOrClose() {
    // Return with nothing highlighted closes the panel; otherwise the highlighted element is
    // selected, and the local copy of the unit keeps it alive.
    if (!newSelection) {
        closePanel();
        return;
    }
    const auto unit = newSelection->unit;  // selecting may rebuild the grid
    unit->element()->select();
}

std::optional<Event> GridPanelViewController::onKeyUp(const Event& event) {
    // Only while the panel is open: a rename popover over a closed panel
    // would edit a space nobody sees.
    if (event.keyCode == platform::kVK_Return && isExactlyOption(event) && options_ &&
        options_->showTitles && isPanelOpen()) {
        // The rename still requires showTitles, since the dialog is opened on a cell's title
        // button.
        openRenameOfHighlight();
    }
    // Key-ups of Escape, Return and listed keys never reach the app, whether the panel is open or
    // not.
    if (std::ranges::find(ignoredKeycodes, event.keyCode) != ignoredKeycodes.end()) {
        return std::nullopt;
    }
    if (options_ &&
        std::ranges::find(options_->handledKeys, event.keyCode) != options_->handledKeys.end()) {
        return std::nullopt;
    }
    return event;
}

void GridPanelViewController::openRenameOfHighlight() {
    // Falls back to current when nothing is highlighted; cellView builds put-off cells first.
    const auto& target = newSelection ? newSelection : current;
    GridUnitStackView* cell = target ? cellView(target->loc.row, target->loc.col) : nullptr;
    platform::Button* title = cell ? cell->titleButton() : nullptr;
    if (!title) return;
    // A hidden title button is shown first, since the dialog is opened on it.
    title->setHidden(false);
    cell->openRenameDialog(*title);
}

std::optional<Event> GridPanelViewController::onFlagsChanged(const Event& event) {
    auto* delegate = gridDelegate.get();
    // Modifier changes always pass on; the delegate sees them only while the panel is open.
    if (isPanelOpen() && delegate) delegate->flagsChanged(event);
    return event;
}

void GridPanelViewController::selectNumber(std::int64_t n) {
    platform::assertMainThread();
    if (!grid || n < 1) return;
    std::int64_t counted = 0;
    std::optional<CellUnitAndLoc> found;
    // forEachCell stops when the callback returns false. For example, n = 3 stops at the third
    // cell, while an n beyond the count leaves found empty and the highlight as it was.
    grid->forEachCell([&](const CellUnitRef& unit, std::int64_t row, std::int64_t col) {
        if (++counted < n) return true;
        found = CellUnitAndLoc{unit, GridLoc{row, col}};
        return false;
    });
    if (found) highlight(found);
}

void GridPanelViewController::searchTitles(const std::string& prefix) {
    platform::assertMainThread();
    if (!grid) return;
    std::optional<CellUnitAndLoc> found;
    grid->forEachCell([&](const CellUnitRef& unit, std::int64_t row, std::int64_t col) {
        if (!titleHasPrefix(unit->element()->title(), prefix)) return true;
        const GridLoc loc{row, col};
        // The walk skips only the highlighted match. With matches at (0, 1) and (2, 0), a
        // highlight at (0, 1) moves to (2, 0), and from there back to (0, 1).
        if (newSelection && newSelection->loc == loc) return true;  // the next match
        found = CellUnitAndLoc{unit, loc};
        return false;
    });
    if (found) highlight(found);
}

void GridPanelViewController::controlTextDidChange(platform::TextField& field) {
    platform::assertMainThread();
    // The text is read before it is selected; selecting it does not change what is searched.
    const std::string text = field.stringValue();
    if (platform::TextView* editor = field.currentEditor()) editor->selectAll();
    searchTitles(text);
}

void GridPanelViewController::move(Directional direction) {
    platform::assertMainThread();
    if (!grid) return;
    // cellInDirection starts from the highlight, else from current. If it returns none, the
    // highlight is cleared.
    highlight(grid->cellInDirection(direction, newSelection ? newSelection : current));
}

void GridPanelViewController::selectNext() {
    platform::assertMainThread();
    if (!grid) return;
    // As with move, a result of none clears the highlight.
    highlight(grid->nextCell(newSelection ? newSelection : current));
}

void GridPanelViewController::selectPrevious() {
    platform::assertMainThread();
    if (!grid) return;
    // As with move, a result of none clears the highlight.
    highlight(grid->previousCell(newSelection ? newSelection : current));
}

void GridPanelViewController::renameWillBegin() {
    platform::assertMainThread();
    // While renaming_ is set, populateGrid defers rebuilds and showDueCells waits; removing the
    // monitors leaves the keys to the popover.
    renaming_ = true;
    closeTimer.cancel();  // a name being typed is never closed away
    removeMonitors();
    if (GridPanelWindowController* controller = panelWindowController())
        controller->setIsEditing(true);
}

void GridPanelViewController::renameWillEnd() {
    platform::assertMainThread();
    if (GridPanelWindowController* controller = panelWindowController())
        controller->setIsEditing(false);
    // installMonitors adds each monitor only if it is not already active.
    installMonitors();
}

void GridPanelViewController::renameDidEnd(RenameEnd end) {
    platform::assertMainThread();
    auto* delegate = gridDelegate.get();
    // The delegate is told only of a confirmed rename, with the grid as it stands.
    if (end == RenameEnd::confirmed && delegate && grid)
        delegate->gridChanged(grid->id, elementRows(*grid));
    // renaming_ must be cleared before the waiting rebuild, or populateGrid would defer it again.
    renaming_ = false;
    if (std::exchange(rebuildPending_, false)) populateGrid();
    // The window controller hears of the end only after any waiting rebuild has run.
    if (GridPanelWindowController* controller = panelWindowController()) controller->renameEnded();
}

}  // namespace zelvana::gridpanel
