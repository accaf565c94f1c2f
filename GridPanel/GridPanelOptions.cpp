/*
 * Sets a light 20-point system font as the default font; all other fields keep their declared
 * defaults.
 */
#include "GridPanel/GridPanelOptions.hpp"

namespace zelvana::gridpanel {

GridPanelOptions::GridPanelOptions()
    : font(platform::Font::systemFont(20, platform::Font::Weight::light)) {}

}  // namespace zelvana::gridpanel
