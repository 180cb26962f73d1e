#pragma once
#include <cstdint>
#include <vector>

#include "engine/backends/gl/GlApi.h"

namespace eng::gl {

// The smaller copies (mipmaps) of an RGBA8 picture, made on the CPU: each level half the one
// before (rounded down, at least 1), every texel sampled bilinearly at its centre from the
// level above, as the driver's own mipmap generation does. A software driver makes them by
// compiling a drawing program for the job, which costs more at startup than the whole
// picture set of the menu takes to filter here.
class MipChain {
public:
    // The level after a w x h one, into `out` (resized); its size in `ow`, `oh`.
    static void Next(const std::uint8_t* rgba, int w, int h, std::vector<std::uint8_t>& out,
                     int& ow, int& oh);
    // Uploads levels 1.. of the texture bound to GL_TEXTURE_2D, whose level 0 is `rgba`.
    static void Upload(const std::uint8_t* rgba, int w, int h);
};

}  // namespace eng::gl
