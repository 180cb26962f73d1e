#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiMesh.h"

namespace eng {

namespace {

// The point at fractions t of a rectangle.
Vector2 At(const Rect& r, Vector2 t) {
    return r.min() + Vector2::Scale(r.size(), t);
}

// Everything a piece of the image needs to become vertices.
struct Painter {
    UiMesh& mesh;
    Affine2 toScreen;
    Rect area;  // local units
    Rect uv;    // texture pixels, or 0..1 without a sprite
    Color color;

    std::uint16_t Vertex(Vector2 t) const {
        return mesh.AddVertex(toScreen.Apply(At(area, t)), At(uv, t), color);
    }
    // The part [t0, t1] of the image, in fractions of the area.
    void Quad(Vector2 t0, Vector2 t1) const {
        if (t1.x <= t0.x || t1.y <= t0.y) return;
        const auto a = Vertex(t0);
        const auto b = Vertex({t0.x, t1.y});
        const auto c = Vertex(t1);
        const auto d = Vertex({t1.x, t0.y});
        mesh.AddTriangle(a, d, c);
        mesh.AddTriangle(a, c, b);
    }
};

// Where a ray from the centre at `degrees` (0 = right, counter-clockwise) leaves the unit square.
Vector2 EdgePoint(float degrees) {
    const float c = std::cos(degrees * Mathf::Deg2Rad), s = std::sin(degrees * Mathf::Deg2Rad);
    const float k = 0.5f / std::max(std::fabs(c), std::fabs(s));
    return {0.5f + c * k, 0.5f + s * k};
}

void Radial(const Painter& p, float amount, int origin, bool clockwise) {
    static constexpr float kStart[4] = {270.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
    const float start = kStart[((origin % 4) + 4) % 4];
    const float sweep = 360.0f * amount;
    const float dir = clockwise ? -1.0f : 1.0f;
    // The fan's rim: the start point, the square's corners passed, the end point.
    Vector2 rim[6];
    int n = 0;
    rim[n++] = EdgePoint(start);
    for (float passed = 45.0f; passed < sweep; passed += 90.0f)
        rim[n++] = EdgePoint(start + dir * passed);
    rim[n++] = EdgePoint(start + dir * sweep);
    const auto centre = p.Vertex({0.5f, 0.5f});
    auto previous = p.Vertex(rim[0]);
    for (int i = 1; i < n; ++i) {
        const auto next = p.Vertex(rim[i]);
        if (clockwise)
            p.mesh.AddTriangle(centre, next, previous);
        else
            p.mesh.AddTriangle(centre, previous, next);
        previous = next;
    }
}

// Nine cells whose edges are the borders; the corner cells keep the border's size unless the
// rectangle is too small for both borders, then both shrink alike.
void Sliced(Painter p, const Sprite& sprite, bool fillCenter) {
    const Sprite::Border b = sprite.border();
    const float unit = sprite.unitsPerPixel();
    float l = b.left * unit, r = b.right * unit, bo = b.bottom * unit, t = b.top * unit;
    const Rect area = p.area;
    if (l + r > area.width && l + r > 0) {
        const float k = area.width / (l + r);
        l *= k;
        r *= k;
    }
    if (bo + t > area.height && bo + t > 0) {
        const float k = area.height / (bo + t);
        bo *= k;
        t *= k;
    }
    const float xs[4] = {area.xMin(), area.xMin() + l, area.xMax() - r, area.xMax()};
    const float ys[4] = {area.yMin(), area.yMin() + bo, area.yMax() - t, area.yMax()};
    const Rect uv = p.uv;
    const float us[4] = {uv.xMin(), uv.xMin() + b.left, uv.xMax() - b.right, uv.xMax()};
    const float vs[4] = {uv.yMin(), uv.yMin() + b.bottom, uv.yMax() - b.top, uv.yMax()};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            p.area = Rect::MinMax(xs[i], ys[j], xs[i + 1], ys[j + 1]);
            p.uv = Rect::MinMax(us[i], vs[j], us[i + 1], vs[j + 1]);
            p.Quad({0, 0}, {1, 1});
        }
    }
}

// The largest rectangle of the sprite's shape inside `r`, placed by the pivot.
Rect FitAspect(Rect r, Vector2 spriteSize, Vector2 pivot) {
    if (spriteSize.x <= 0 || spriteSize.y <= 0 || r.width <= 0 || r.height <= 0) return r;
    const float aspect = spriteSize.x / spriteSize.y;
    if (r.width / r.height > aspect) {
        const float w = r.height * aspect;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    } else {
        const float h = r.width / aspect;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    }
    return r;
}

}  // namespace

void Image::SetFillAmount(float amount) {
    fillAmount_ = Mathf::Clamp01(amount);
}

void Image::SetNativeSize() {
    if (!sprite_) return;
    rectTransform().SetSizeDelta(sprite_->rect().size() * sprite_->unitsPerPixel());
}

void Image::PopulateMesh(UiMesh& mesh) const {
    mesh.Clear();
    const RectTransform& rt = rectTransform();
    const Sprite* sprite = sprite_.get();
    Painter p{mesh, rt.localToScreen(), rt.rect(), sprite ? sprite->rect() : Rect{0, 0, 1, 1},
              drawColor()};
    if (type_ == Type::Sliced && sprite) {
        Sliced(p, *sprite, fillCenter_);
        return;
    }
    if (preserveAspect_ && sprite) p.area = FitAspect(p.area, sprite->rect().size(), rt.pivot());
    if (type_ != Type::Filled) {
        p.Quad({0, 0}, {1, 1});
        return;
    }
    const float f = fillAmount_;
    if (f <= 0.0f) return;
    switch (fillMethod_) {
        case FillMethod::Horizontal:
            if (fillOrigin_ == int(OriginHorizontal::Right))
                p.Quad({1 - f, 0}, {1, 1});
            else
                p.Quad({0, 0}, {f, 1});
            break;
        case FillMethod::Vertical:
            if (fillOrigin_ == int(OriginVertical::Top))
                p.Quad({0, 1 - f}, {1, 1});
            else
                p.Quad({0, 0}, {1, f});
            break;
        case FillMethod::Radial360:
            Radial(p, f, fillOrigin_, fillClockwise_);
            break;
    }
}

}  // namespace eng
