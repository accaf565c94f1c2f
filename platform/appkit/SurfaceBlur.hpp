#pragma once

// Inside the platform only: the blur a material gives what lies behind it.

#include <cairo.h>

namespace zelvana::platform {

// Blurs an ARGB32 image surface in place about as a gaussian of `sigma`
// pixels would: three box passes each way, the edge pixels repeated beyond
// the edges. Nothing for a sigma under half a pixel.
void blurSurface(cairo_surface_t* surface, double sigma);

}  // namespace zelvana::platform
