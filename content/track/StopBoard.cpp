#include "content/track/StopBoard.h"

#include "content/track/PixelFont.h"
#include "content/track/TrackMesh.h"
#include "content/train/PartMesh.h"
#include "engine/core/Matrix4x4.h"

namespace metro::content {

namespace {

using eng::Color;
using eng::Vector3;

const Color kCase = Color::Hex(0x3a3d42);
const Color kRed = Color::Hex(0xd0201c);
const Color kWhite = Color::Hex(0xf4f4f0);
constexpr float kDepth = 0.12f;        // the case, front to back
constexpr float kFront = -kDepth / 2;  // the case's front face
const Vector3 kToDriver(0, 0, -1);

// A rectangle on the front of the case, `lift` in front of it (centimetres, not millimetres:
// the layers must stay apart in the depth buffer 100 m away).
void Rect(TrackMesh& m, float x0, float y0, float x1, float y1, float lift, Color color) {
    const float z = kFront - lift;
    m.Quad({x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}, color, kToDriver);
}

}  // namespace

std::shared_ptr<eng::Mesh> StopBoard::CaseMesh() {
    static const std::shared_ptr<eng::Mesh> mesh = [] {
        TrackMesh m;
        const float border = 0.06f;
        m.Box(eng::Matrix4x4::Translate({0, kCentre, 0}),
              {kWidth + 2 * border, kHeight + 2 * border, kDepth}, kCase);
        const float post_top = kCentre - kHeight / 2;
        m.Box(eng::Matrix4x4::Translate({0, post_top / 2, 0.0f}), {0.1f, post_top, 0.1f}, kCase);
        return m.Build("stop board case");
    }();
    return mesh;
}

std::shared_ptr<eng::Mesh> StopBoard::FieldMesh() {
    static const std::shared_ptr<eng::Mesh> mesh = [] {
        TrackMesh m;
        const float hw = kWidth / 2 - 0.08f, hh = kHeight / 2 - 0.08f;
        Rect(m, -hw, kCentre - hh, hw, kCentre + hh, 0.02f, kRed);
        return m.Build("stop board field");
    }();
    return mesh;
}

std::shared_ptr<eng::Mesh> StopBoard::MarksMesh() {
    static const std::shared_ptr<eng::Mesh> mesh = [] {
        TrackMesh m;
        // The white border round the red field.
        const float hw = kWidth / 2, hh = kHeight / 2, b = 0.08f;
        const float y0 = kCentre - hh, y1 = kCentre + hh;
        Rect(m, -hw, y0, hw, y0 + b, 0.02f, kWhite);
        Rect(m, -hw, y1 - b, hw, y1, 0.02f, kWhite);
        Rect(m, -hw, y0 + b, -hw + b, y1 - b, 0.02f, kWhite);
        Rect(m, hw - b, y0 + b, hw, y1 - b, 0.02f, kWhite);
        // "STOP" across the middle, as wide as the field allows, with a bar under it.
        const auto glyphs = PixelFont::Layout("STOP");
        int columns = 0;
        for (const auto& g : glyphs) columns += g.advance;
        columns -= 1;  // no gap after the last letter
        const float cell = (kWidth - 2 * b - 0.12f) / float(columns);
        float x = -cell * float(columns) / 2;
        const float base = kCentre - cell * PixelFont::Height / 2 + 0.08f;
        for (const auto& g : glyphs) {
            for (const PixelFont::Cell& c : g.cells) {
                const float cx = x + cell * float(c.column), cy = base + cell * float(c.row);
                Rect(m, cx, cy, cx + cell, cy + cell, 0.04f, kWhite);
            }
            x += cell * float(g.advance);
        }
        const float bar = base - 0.1f;
        Rect(m, -cell * float(columns) / 2, bar - 0.05f, cell * float(columns) / 2, bar, 0.04f,
             kWhite);
        return m.Build("stop board marks");
    }();
    return mesh;
}

std::shared_ptr<eng::Material> StopBoard::CaseMaterial() {
    static const std::shared_ptr<eng::Material> material =
        std::make_shared<eng::Material>("stop board case");
    return material;
}

// The panel is lit from inside: its colours glow on their own (the hall's lamps and the
// headlights add only a little), so that it stays red and white instead of washing out.
std::shared_ptr<eng::Material> StopBoard::FieldMaterial() {
    static const std::shared_ptr<eng::Material> material = [] {
        auto m = std::make_shared<eng::Material>("stop board field", Color(0.25f, 0.25f, 0.25f));
        m->SetEmissionColor(Color(0.62f, 0.05f, 0.04f));
        return m;
    }();
    return material;
}

std::shared_ptr<eng::Material> StopBoard::MarksMaterial() {
    static const std::shared_ptr<eng::Material> material = [] {
        auto m = std::make_shared<eng::Material>("stop board marks", Color(0.2f, 0.2f, 0.2f));
        m->SetEmissionColor(Color(0.78f, 0.78f, 0.76f));
        return m;
    }();
    return material;
}

void StopBoard::Attach(eng::GameObject& parent) {
    auto part = [&](const char* name, std::shared_ptr<eng::Mesh> mesh,
                    std::shared_ptr<eng::Material> material) {
        eng::GameObject& g = eng::GameObject::Create(name, &parent.transform());
        PartMesh::Attach(g, std::move(mesh), std::move(material));
    };
    part("Case", CaseMesh(), CaseMaterial());
    part("Field", FieldMesh(), FieldMaterial());
    part("Marks", MarksMesh(), MarksMaterial());
}

}  // namespace metro::content
