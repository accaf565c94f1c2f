/*
 * Shared fixtures for grid panel tests. TestElement is a GridElement whose fields can all be set,
 * which counts its selections and can run a hook on select; RecordingDelegate stores each report
 * the panel makes; elementsOf and rowsOf build titled rows of elements. PanelTest resets the
 * simulated application, event monitors, mouse, desktop and dragging session, adds one 1440x900
 * main display, puts the recording delegate into the options and builds a window controller. Its
 * helpers then reload rows, move the mouse over a cell and dispatch key events.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GridPanel/DialogPopover.hpp"
#include "GridPanel/GridPanelOptions.hpp"
#include "GridPanel/GridPanelViewController.hpp"
#include "GridPanel/GridPanelWindow.hpp"
#include "GridPanel/GridPanelWindowController.hpp"
#include "GridPanel/GridUnitStackView.hpp"
#include "platform/appkit/Application.hpp"
#include "platform/appkit/DraggingSession.hpp"
#include "platform/appkit/EventMonitors.hpp"
#include "platform/dispatch/Clock.hpp"
#include "platform/input/KeyboardLayout.hpp"
#include "platform/simulator/Desktop.hpp"
#include "platform/simulator/Mouse.hpp"

namespace zelvana::gridpanel::test {

// A host's element with every field settable and its selections counted.
class TestElement final : public GridElement {
public:
    // id_ is initialised from title_ after the title has been moved in, which works because title_
    // is declared before id_; the size is 100x80 unless another size or nullopt is passed.
    explicit TestElement(std::string title,
                         std::optional<platform::Size> size = platform::Size{100, 80})
        : title_(std::move(title)), size_(size), id_(title_) {}

    bool current = false;
    // Mutable because select() is const yet must count each call.
    mutable int selections = 0;
    // Runs on select, as the host's switch may rebuild the grid.
    std::function<void()> onSelect;

    const std::optional<std::string>& id() const override { return id_; }
    void setId(std::optional<std::string> id) override { id_ = std::move(id); }
    const std::optional<platform::Image>& image() const override { return image_; }
    void setImage(std::optional<platform::Image> image) override { image_ = std::move(image); }
    const std::optional<platform::Image>& backgroundImage() const override { return background_; }
    void setBackgroundImage(std::optional<platform::Image> image) override {
        background_ = std::move(image);
    }
    const std::optional<std::string>& title() const override { return title_; }
    void setTitle(std::optional<std::string> title) override { title_ = std::move(title); }
    std::optional<platform::Size> size() const override { return size_; }
    void setSize(std::optional<platform::Size> size) { size_ = size; }
    const std::optional<platform::Color>& borderColor() const override { return border_; }
    void setBorderColor(std::optional<platform::Color> color) override { border_ = color; }
    // The border size is always reported as absent, and setting one is ignored.
    std::optional<double> borderSize() const override { return std::nullopt; }
    void setBorderSize(std::optional<double>) override {}
    const std::optional<platform::Color>& color() const override { return color_; }
    void setColor(std::optional<platform::Color> color) override { color_ = color; }
    bool isCurrent() const override { return current; }
    bool isNewSelection() const override { return newSelection_; }
    void setIsNewSelection(bool value) override { newSelection_ = value; }
    void select() const override {
        ++selections;
        if (onSelect) onSelect();
    }

private:
    std::optional<std::string> title_;
    std::optional<platform::Size> size_;
    std::optional<std::string> id_;
    std::optional<platform::Image> image_;
    std::optional<platform::Image> background_;
    std::optional<platform::Color> border_;
    std::optional<platform::Color> color_;
    bool newSelection_ = false;
};

// Writes down what the panel reports.
struct RecordingDelegate final : GridPanelDelegate {
    // One entry per selectionChanged call, nullopt when the element is null.
    std::vector<std::optional<std::string>> selections;  // titles, none for a cleared highlight
    int closes = 0;
    int moves = 0;
    std::vector<std::optional<std::int64_t>> gridChanges;
    std::vector<std::vector<std::string>> changedRows;  // titles of the last change
    std::vector<std::uint16_t> handledKeys;
    std::vector<std::uint16_t> flagChanges;

    // Each call appends the id and replaces changedRows with the new rows' titles, writing "?" for
    // an untitled element, so changedRows only ever holds the latest grid.
    void gridChanged(std::optional<std::int64_t> id, const ElementRows& rows) override {
        gridChanges.push_back(id);
        changedRows.clear();
        for (const auto& row : rows) {
            auto& titles = changedRows.emplace_back();
            for (const auto& element : row) titles.push_back(element->title().value_or("?"));
        }
    }
    void panelClosed() override { ++closes; }
    void panelMoved() override { ++moves; }
    void flagsChanged(const platform::Event& event) override {
        flagChanges.push_back(event.keyCode);
    }
    std::optional<platform::Event> handleKeyDown(const platform::Event& event) override {
        handledKeys.push_back(event.keyCode);
        return std::nullopt;
    }
    void selectionChanged(const GridElementRef& element) override {
        selections.push_back(element ? element->title() : std::nullopt);
    }
    // The fixture passes weak.ref() to the options as the delegate, while its own shared_ptr keeps
    // this object alive.
    platform::WeakFactory<RecordingDelegate> weak{this};
};

using Elements = std::vector<std::vector<std::shared_ptr<TestElement>>>;

// Rows of test elements with the given row lengths, titled "0,0", "0,1", ...
inline Elements elementsOf(const std::vector<int>& lengths) {
    // For lengths {2, 1} this builds rows "0,0", "0,1" and "1,0", each element sized 100x80 by
    // default.
    Elements rows;
    for (std::size_t r = 0; r < lengths.size(); ++r) {
        auto& row = rows.emplace_back();
        for (int c = 0; c < lengths[r]; ++c) {
            row.push_back(
                std::make_shared<TestElement>(std::to_string(r) + "," + std::to_string(c)));
        }
    }
    return rows;
}

inline ElementRows rowsOf(const Elements& elements) {
    ElementRows rows;
    // Each row of shared TestElement pointers becomes a row of ElementRows, built from the row's
    // iterator range.
    for (const auto& row : elements) rows.emplace_back(row.begin(), row.end());
    return rows;
}

// A main display, a fresh application and a panel whose delegate records.
class PanelTest : public ::testing::Test {
protected:
    PanelTest() {
        // Every shared simulator is reset before the display is added, so no state from an earlier
        // test reaches this one.
        platform::Application::shared().resetForTesting();
        platform::EventMonitors::resetForTesting();
        platform::Mouse::shared().resetForTesting();
        auto& desktop = platform::Desktop::shared();
        desktop.resetForTesting();
        desktop.addDisplay(
            platform::Display::make(1, platform::Rect::make(0, 0, 1440, 900), "Main"));
        // The delegate goes into the options before the controller is constructed from them.
        options->delegate = delegate->weak.ref();
        controller = std::make_unique<GridPanelWindowController>(options);
        platform::DraggingSession::resetForTesting();
    }
    ~PanelTest() override {
        // The controller is destroyed first, while the simulated desktop, monitors and mouse still
        // hold this test's state, and only then are they reset.
        controller.reset();
        platform::DraggingSession::resetForTesting();
        platform::KeyboardLayout::resetForTesting();
        platform::Desktop::shared().resetForTesting();
        platform::EventMonitors::resetForTesting();
        platform::Mouse::shared().resetForTesting();
    }

    GridPanelViewController& viewController() { return *controller->viewController(); }
    GridPanelWindow& window() { return *controller->panelWindow(); }
    GridUnitStackView& cell(std::int64_t row, std::int64_t col) {
        return *viewController().cellView(row, col);
    }
    void reload(const Elements& elements, std::optional<std::int64_t> id = std::nullopt) {
        controller->reload(id, rowsOf(elements));
    }
    // The simulated mouse moves to the middle of a cell (or off the panel).
    void hover(std::optional<GridLoc> loc) {
        // With no location the mouse moves to the fixed point (5, 890) on the 1440x900 display.
        platform::Mouse::shared().moveTo(loc ? globalCenter(*loc) : platform::Point{5, 890});
    }

    // A key event through the application's monitors: what gets delivered.
    std::optional<platform::Event> key(std::uint16_t code, platform::ModifierFlags flags = {},
                                       platform::EventType type = platform::EventType::keyDown) {
        // The characters and unmodified characters are both empty, so only the key code, flags and
        // event type describe the key.
        return platform::EventMonitors::dispatchLocal(
            platform::Event::keyEvent(type, code, flags, "", ""));
    }
    // The middle of a cell in the window server's global coordinates.
    platform::Point globalCenter(GridLoc loc) {
        GridUnitStackView& target = cell(loc.row, loc.col);
        const auto b = target.bounds();
        // Passing nullptr converts the cell's centre into window coordinates; the window frame's
        // origin, turned into global bounds by the desktop, is then added. A centre at (50, 40) in
        // a window whose global origin is (500, 300) gives (550, 340).
        const auto inWindow = target.convertPointToView({b.width() / 2, b.height() / 2}, nullptr);
        const auto origin = platform::Desktop::shared().boundsFromFrame(window().frame()).origin;
        return {origin.x + inWindow.x, origin.y + inWindow.y};
    }

    platform::VirtualClock clock;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<GridPanelOptions> options = std::make_shared<GridPanelOptions>();
    std::unique_ptr<GridPanelWindowController> controller;
};

}  // namespace zelvana::gridpanel::test
