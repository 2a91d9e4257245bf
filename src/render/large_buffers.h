#pragma once

namespace latchkey {

// The renderer makes and drops planes of megabytes whenever it meets a picture at a new size
// (rasters, layer planes, librsvg's own groups). The C library hands blocks that large out as
// fresh mappings and gives them back at once, so every plane pays its pages' faults again, and
// with the raster lanes every unmapping stops each core to flush its address cache. Kept in the
// heap instead, such blocks are reused. Call once, first thing in the program.
void keepLargeBuffersInHeap();

}  // namespace latchkey
