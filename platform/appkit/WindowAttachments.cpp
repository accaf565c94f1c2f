/*
 * Keeps track of which windows hang from which through two back-linked relations: a window holds
 * at most one attached sheet, and the sheet points back to it; a window also holds a list of child
 * windows, and each child points back to it. Beginning a sheet first ends any sheet already
 * attached, and adding a child first detaches it from its old parent. isWithin climbs both back
 * links, which lets addChildWindow refuse a link that would make a cycle.
 */
#include <algorithm>

#include "platform/appkit/Window.hpp"
#include "platform/core/MainThread.hpp"
#include "platform/system/UnifiedLog.hpp"

namespace zelvana::platform {

void Window::beginSheet(Window& sheet) {
    platform::assertMainThread();
    if (&sheet == this || attachedSheet_ == &sheet) return;
    if (attachedSheet_) endSheet(*attachedSheet_);
    attachedSheet_ = &sheet;
    sheet.sheetParent_ = this;
    const Rect sheetFrame = sheet.frame();
    // Centres the sheet across the parent and lines up its top with the parent's maxY. For
    // example, a parent at x 100 and 600 wide with a 400-wide sheet puts the sheet at x 200.
    sheet.setFrameOrigin(Point{frame_.minX() + (frame_.width() - sheetFrame.width()) / 2,
                               frame_.maxY() - sheetFrame.height()});
    sheet.makeKeyAndOrderFront(nullptr);
}

void Window::endSheet(Window& sheet) {
    platform::assertMainThread();
    if (attachedSheet_ != &sheet) return;
    attachedSheet_ = nullptr;
    sheet.sheetParent_ = nullptr;
    sheet.orderOut(nullptr);
    // Key focus returns to the parent only while it is visible.
    if (visible_) makeKeyWindow();
}

void Window::addChildWindow(Window& child) {
    platform::assertMainThread();
    if (child.parentWindow_ == this) return;
    // A window cannot hang below itself.
    if (isWithin(child)) {
        UnifiedLog::write(LogType::Error, "Refused to make a window a child of its own child");
        return;
    }
    // Detaching from the old parent first keeps a window in at most one childWindows_ list.
    if (child.parentWindow_) child.parentWindow_->removeChildWindow(child);
    child.parentWindow_ = this;
    childWindows_.push_back(&child);
}

void Window::removeChildWindow(Window& child) {
    platform::assertMainThread();
    if (child.parentWindow_ != this) return;
    child.parentWindow_ = nullptr;
    std::erase(childWindows_, &child);
}

bool Window::isWithin(const Window& ancestor) const {
    if (this == &ancestor) return true;
    return (sheetParent_ && sheetParent_->isWithin(ancestor)) ||
           (parentWindow_ && parentWindow_->isWithin(ancestor));
}

}  // namespace zelvana::platform
