#pragma once

#include <memory>
#include <vector>

#include "platform/foundation/Date.hpp"

namespace zelvana::switcher {

class SpaceAnchor;

// What the switcher reports about its anchors. Main thread.
class SpaceSwitcherDelegate {
public:
    virtual ~SpaceSwitcherDelegate() = default;
    // After every refresh (possibly empty), after a display gained an anchor,
    // and for each anchor restored at launch. `noticed` is when the change
    // that led to the report came: a change of space or of the displays, or
    // the report itself.
    virtual void anchorsAdded(const std::vector<std::shared_ptr<SpaceAnchor>>& anchors,
                              platform::Date noticed) = 0;
    // An anchor the switcher closed itself (trimming).
    virtual void anchorRemoved(const std::shared_ptr<SpaceAnchor>& anchor) = 0;
    // The display holding the anchor changed.
    virtual void anchorChangedScreen(const std::shared_ptr<SpaceAnchor>& anchor) = 0;
};

}  // namespace zelvana::switcher
