// metrocab-icons: paints the game's icon at each size given and writes DIR/<size>.png.
// The build runs it to make the desktop icons (and the web page's) from the one drawing.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "content/branding/GameIcon.h"
#include "engine/backends/gl/PngWriter.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: metrocab-icons DIR SIZE...\n");
        return 2;
    }
    const std::string dir = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        int size = 0;
        const auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), size);
        if (ec != std::errc() || end != arg.data() + arg.size() || size < 16 || size > 1024) {
            std::fprintf(stderr, "metrocab-icons: an icon size is 16 to 1024 pixels, got '%s'\n",
                         argv[i]);
            return 2;
        }
        const std::string path = dir + "/" + std::to_string(size) + ".png";
        std::string error;
        if (!eng::gl::WritePng(path, size, size, metro::content::GameIcon::Paint(size), error)) {
            std::fprintf(stderr, "metrocab-icons: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
