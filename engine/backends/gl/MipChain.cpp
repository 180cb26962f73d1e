#include "engine/backends/gl/MipChain.h"

#include <algorithm>
#include <cmath>

namespace eng::gl {

namespace {

// Where a texel of the smaller level samples the larger one along one axis: the two
// neighbouring texels and the weight of the second, in 1/256ths.
struct Tap {
    int a, b, w;
};

Tap TapFor(int i, int from, int to) {
    const double u = (double(i) + 0.5) * double(from) / double(to) - 0.5;
    const double f = std::floor(u);
    const int a = int(f);
    const int w = int((u - f) * 256.0 + 0.5);
    return {std::clamp(a, 0, from - 1), std::clamp(a + 1, 0, from - 1), w};
}

int Lerp(int a, int b, int w) {
    return a + (((b - a) * w + 128) >> 8);
}

}  // namespace

void MipChain::Next(const std::uint8_t* rgba, int w, int h, std::vector<std::uint8_t>& out, int& ow,
                    int& oh) {
    ow = std::max(1, w / 2);
    oh = std::max(1, h / 2);
    out.resize(std::size_t(ow) * std::size_t(oh) * 4);
    const std::size_t row = std::size_t(w) * 4;
    for (int y = 0; y < oh; ++y) {
        const Tap ty = TapFor(y, h, oh);
        const std::uint8_t* r0 = rgba + std::size_t(ty.a) * row;
        const std::uint8_t* r1 = rgba + std::size_t(ty.b) * row;
        std::uint8_t* o = out.data() + std::size_t(y) * std::size_t(ow) * 4;
        for (int x = 0; x < ow; ++x) {
            const Tap tx = TapFor(x, w, ow);
            const std::size_t a = std::size_t(tx.a) * 4, b = std::size_t(tx.b) * 4;
            for (int c = 0; c < 4; ++c) {
                const int top = Lerp(r0[a + c], r0[b + c], tx.w);
                const int bottom = Lerp(r1[a + c], r1[b + c], tx.w);
                o[std::size_t(x) * 4 + c] = std::uint8_t(Lerp(top, bottom, ty.w));
            }
        }
    }
}

void MipChain::Upload(const std::uint8_t* rgba, int w, int h) {
    // Made when a picture is first shown, not every frame; not kept, as they are on the GPU.
    std::vector<std::uint8_t> levels[2];
    const std::uint8_t* from = rgba;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int level = 1, i = 0; w > 1 || h > 1; ++level, i ^= 1) {
        int ow = 0, oh = 0;
        Next(from, w, h, levels[i], ow, oh);
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, ow, oh, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     levels[i].data());
        from = levels[i].data();
        w = ow;
        h = oh;
    }
}

}  // namespace eng::gl
