#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"

namespace eng {

class Texture2D;

// How a surface looks: a base colour (multiplied with the mesh's vertex colours and the
// texture, alpha below 1 for see-through surfaces), an emission colour added unlit (lamps,
// signs, lit windows) and an optional texture with uv tiling. Shared between renderers as
// std::shared_ptr<Material>: a change shows on every object that uses it.
class Material {
public:
    Material() = default;
    explicit Material(std::string_view name, Color color = Color::white())
        : name_(name), color_(color) {}

    const std::string& name() const { return name_; }
    void SetName(std::string_view name) { name_ = name; }
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    Color emissionColor() const { return emissionColor_; }
    void SetEmissionColor(Color c) { emissionColor_ = c; }
    const std::shared_ptr<const Texture2D>& mainTexture() const { return mainTexture_; }
    void SetMainTexture(std::shared_ptr<const Texture2D> t) { mainTexture_ = std::move(t); }
    // uv is multiplied by the scale, then the offset is added.
    Vector2 mainTextureScale() const { return mainTextureScale_; }
    void SetMainTextureScale(Vector2 s) { mainTextureScale_ = s; }
    Vector2 mainTextureOffset() const { return mainTextureOffset_; }
    void SetMainTextureOffset(Vector2 o) { mainTextureOffset_ = o; }

    // When surfaces with this material are drawn among the others: lower queues first, each
    // queue near to far (opaque ones; see-through ones keep to their own queues, far to near).
    // Where nothing meets at equal depth the picture is the same in any order; drawing what
    // stands in front first saves shading what it hides.
    static constexpr int kGeometryQueue = 2000;
    // For what lies behind most of the rest: a hall's or a tunnel's shell around everything
    // in it, the inside of a car seen only through its doors.
    static constexpr int kEnclosureQueue = 2100;
    int renderQueue() const { return renderQueue_; }
    void SetRenderQueue(int queue) { renderQueue_ = queue; }

private:
    std::string name_;
    Color color_ = Color::white();
    Color emissionColor_ = Color::black();
    std::shared_ptr<const Texture2D> mainTexture_;
    Vector2 mainTextureScale_{1, 1};
    Vector2 mainTextureOffset_{0, 0};
    int renderQueue_ = kGeometryQueue;
};

}  // namespace eng
