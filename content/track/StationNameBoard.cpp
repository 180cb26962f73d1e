#include "content/track/StationNameBoard.h"

#include <algorithm>
#include <utility>

#include "content/track/PixelFont.h"
#include "content/track/TrackMesh.h"
#include "engine/gfx/MeshFilter.h"
#include "engine/scene/GameObject.h"
#include "stations/Station.h"

namespace metro::content {

namespace {

const eng::Color kPlate = eng::Color::Hex(0x1d3b7a);
const eng::Color kBorder = eng::Color::Hex(0xe8e4d8);
const eng::Color kLetter = eng::Color::Hex(0xf4f1e8);

}  // namespace

std::shared_ptr<eng::Mesh> StationNameBoard::PlateMesh(const std::string& name, float cell,
                                                       float max_width) {
    std::vector<PixelFont::Glyph> glyphs = PixelFont::Layout(name);
    int columns = 0;
    for (const PixelFont::Glyph& g : glyphs) columns += g.advance;
    columns = std::max(columns - 1, 1);
    float c = std::min(cell, max_width / float(columns));
    float width = float(columns) * c;
    float textHeight = float(PixelFont::Height + PixelFont::Ascent + PixelFont::Descent) * c;
    float pad = 3.0f * c;
    float halfW = width * 0.5f + pad, halfH = textHeight * 0.5f + pad;
    const eng::Vector3 front(0, 0, -1);

    TrackMesh m;
    auto rect = [&](float x0, float y0, float x1, float y1, float z, eng::Color color) {
        m.Quad({x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}, color, front);
    };
    // A blue plate framed by a thin light border (side by side, so they never fight for the
    // same depth), and the letters a little in front of the plate.
    float b = c * 0.8f;
    rect(-halfW + b, -halfH + b, halfW - b, halfH - b, 0.0f, kPlate);
    rect(-halfW, -halfH, halfW, -halfH + b, 0.0f, kBorder);
    rect(-halfW, halfH - b, halfW, halfH, 0.0f, kBorder);
    rect(-halfW, -halfH + b, -halfW + b, halfH - b, 0.0f, kBorder);
    rect(halfW - b, -halfH + b, halfW, halfH - b, 0.0f, kBorder);
    float x = -width * 0.5f;
    float baseline = -textHeight * 0.5f + float(PixelFont::Descent) * c;
    for (const PixelFont::Glyph& g : glyphs) {
        for (const PixelFont::Cell& cellAt : g.cells) {
            float cx = x + float(cellAt.column) * c, cy = baseline + float(cellAt.row) * c;
            rect(cx, cy, cx + c, cy + c, -0.03f, kLetter);
        }
        x += float(g.advance) * c;
    }
    return m.Build("name plate " + name);
}

void StationNameBoard::Refresh() {
    const Station* station = gameObject().GetComponentInParent<Station>();
    static const std::string none;
    const std::string& source = station ? station->name : none;
    // Compared as the station has it, so that a board already showing its name costs
    // nothing when its piece of the line is switched on again.
    if (drawn_ && source == source_) return;
    std::string name = PixelFont::Upper(source);
    eng::MeshFilter* filter = GetComponent<eng::MeshFilter>();
    if (!filter) filter = &gameObject().AddComponent<eng::MeshFilter>();
    filter->SetSharedMesh(PlateMesh(name, cell, max_width));
    source_ = source;
    shown_ = std::move(name);
    drawn_ = true;
}

void StationNameBoard::RefreshAll(eng::Transform& root) {
    for (StationNameBoard* b : root.gameObject().GetComponentsInChildren<StationNameBoard>(true))
        b->Refresh();
}

}  // namespace metro::content
