/*
 * Reduces what the next picture depends on to one 64-bit number. Picture() combines the screen
 * size with the results of Scene(), which walks the RenderRegistry lists, and Interface(), which
 * walks the canvases and their graphics in draw order. Object addresses are digested along with
 * values, so digests are only comparable within one run of the process. A new property that
 * affects drawing has to be added here too, or a change to it would leave the digest as it was.
 */
#include "engine/gfx/PictureFingerprint.h"

#include "engine/gfx/Camera.h"
#include "engine/gfx/DebugDraw.h"
#include "engine/gfx/Light.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/MeshFilter.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/RenderRegistry.h"
#include "engine/gfx/RenderSettings.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace eng {

namespace {

void Add(Digest& d, Vector2 v) {
    d.Add(v.x, v.y);
}
void Add(Digest& d, Vector3 v) {
    d.Add(v.x, v.y);
    d.Add(v.z);
}
void Add(Digest& d, Quaternion q) {
    d.Add(q.x, q.y);
    d.Add(q.z, q.w);
}
void Add(Digest& d, Color c) {
    d.Add(c.r, c.g);
    d.Add(c.b, c.a);
}
void Add(Digest& d, const Rect& r) {
    d.Add(r.x, r.y);
    d.Add(r.width, r.height);
}
void Add(Digest& d, const Affine2& m) {
    d.Add(m.a, m.b);
    d.Add(m.c, m.d);
    d.Add(m.tx, m.ty);
}
// World values, so moving a parent shows in the digest of its children.
void AddPose(Digest& d, const Transform& t) {
    Add(d, t.position());
    Add(d, t.rotation());
    Add(d, t.lossyScale());
}
// A picture by identity and by revision: its pixels may be replaced in place.
void AddTexture(Digest& d, const Texture2D* texture) {
    // The pointer goes in even when null, so that removing a texture changes the digest.
    d.Add(texture);
    if (!texture) return;
    d.Add(texture->revision());
    d.Add(texture->width());
    d.Add(texture->height());
}
// Materials are shared and edited in place, so the pointer alone would miss a new colour. The name
// is left out because it doesn't affect the picture.
void AddMaterial(Digest& d, const Material* m) {
    d.Add(m);
    if (!m) return;
    Add(d, m->color());
    Add(d, m->emissionColor());
    AddTexture(d, m->mainTexture().get());
    Add(d, m->mainTextureScale());
    Add(d, m->mainTextureOffset());
    d.Add(m->renderQueue());
}

}  // namespace

PictureFingerprint::PictureFingerprint() {
    canvases_.reserve(16);
    graphics_.reserve(512);
}

std::uint64_t PictureFingerprint::Picture() {
    Digest d;
    d.Add(Screen::width());
    d.Add(Screen::height());
    // Each part is digested on its own and only its value goes in here, so a caller can also
    // compare the scene or the interface separately.
    d.Add(Scene());
    d.Add(Interface());
    return d.value();
}

std::uint64_t PictureFingerprint::Scene() const {
    Digest d;
    Add(d, RenderSettings::ambientLight());
    d.Add(RenderSettings::fog());
    Add(d, RenderSettings::fogColor());
    d.Add(RenderSettings::fogStartDistance());
    d.Add(RenderSettings::fogEndDistance());
    for (const Camera* c : RenderRegistry::cameras()) {
        d.Add(c);
        AddPose(d, c->transform());
        d.Add(c->fieldOfView());
        d.Add(c->nearClipPlane());
        d.Add(c->farClipPlane());
        d.Add(int(c->clearFlags()));
        Add(d, c->clearColor());
        d.Add(c->cullingMask());
        d.Add(c->depth());
    }
    for (const Light* l : RenderRegistry::lights()) {
        d.Add(l);
        AddPose(d, l->transform());
        d.Add(int(l->type()));
        Add(d, l->color());
        d.Add(l->intensity());
        d.Add(l->range());
        d.Add(l->spotAngle());
        d.Add(l->cullingMask());
    }
    for (const MeshRenderer* r : RenderRegistry::renderers()) {
        d.Add(r);
        d.Add(r->gameObject().layer());
        AddPose(d, r->transform());
        const MeshFilter* filter = r->meshFilter();
        const Mesh* mesh = filter ? filter->sharedMesh().get() : nullptr;
        d.Add(mesh);
        // The pointer stays the same when a mesh is edited in place; the version is what shows the
        // edit.
        if (mesh) d.Add(mesh->version());
        AddMaterial(d, r->sharedMaterial().get());
    }
    // The flag goes in by itself, so switching the view changes the digest even with no lines.
    // Lines drawn while it is off leave the digest alone.
    d.Add(DebugDraw::Shown());
    if (DebugDraw::Shown()) {
        const auto lines = DebugDraw::Lines();
        d.Add(lines.size());
        for (const DebugDraw::Segment& s : lines) {
            Add(d, s.start);
            Add(d, s.end);
            Add(d, s.color);
        }
    }
    return d.value();
}

// Not const, because it refills the scratch lists and, through AddGraphic(), the scratch mesh.
std::uint64_t PictureFingerprint::Interface() {
    Digest d;
    Canvas::GetCanvasesInDrawOrder(canvases_);
    for (const Canvas* canvas : canvases_) {
        d.Add(canvas);
        d.Add(canvas->scaleFactor());
        canvas->GetGraphicsInDrawOrder(graphics_);
        d.Add(graphics_.size());
        for (const Graphic* g : graphics_) AddGraphic(d, *g);
    }
    return d.value();
}

void PictureFingerprint::AddGraphic(Digest& d, const Graphic& g) {
    d.Add(&g);
    // Text leaves before PopulateMesh(): it is digested by its string and layout settings, not by
    // triangles.
    if (const Text* text = dynamic_cast<const Text*>(&g)) {
        AddText(d, *text);
        return;
    }
    // An image's (or a plain graphic's) triangles carry its place, size, fill and colour.
    g.PopulateMesh(mesh_);
    d.Add(mesh_.vertices.size());
    for (const UiMesh::Vertex& v : mesh_.vertices) {
        Add(d, v.position);
        Add(d, v.uv);
        Add(d, v.color);
    }
    // Four indices a step.
    const std::size_t n = mesh_.indices.size();
    for (std::size_t i = 0; i < n; i += 4) {
        std::uint64_t w = 0;
        // Packs up to four indices into one 64-bit word, earlier ones in the higher bits, which
        // relies on each index fitting in 16 bits. The indices 0, 1, 2, 0, 2, 3 become
        // 0x0000000100020000 and then 0x00020003.
        for (std::size_t k = i; k < i + 4 && k < n; ++k) w = w << 16 | mesh_.indices[k];
        d.Add(w);
    }
    // The count tells short last words apart: 5 alone and 0, 5 both pack to the value 5.
    d.Add(n);
    const Image* image = dynamic_cast<const Image*>(&g);
    const Sprite* sprite = image ? image->sprite().get() : nullptr;
    // The triangles hold uv positions but not which picture they sample, so the sprite and its
    // texture are added. A graphic that isn't an image adds a null sprite.
    d.Add(sprite);
    if (sprite) AddTexture(d, sprite->texture().get());
}

// Everything the renderer lays a text out by.
void PictureFingerprint::AddText(Digest& d, const Text& t) {
    d.Add(std::string_view(t.text()));
    Add(d, t.drawColor());
    const RectTransform& rt = t.rectTransform();
    Add(d, rt.rect());
    // The rectangle is local to the text; this transform adds where it lands on screen, so a move
    // that leaves the rectangle alone still counts.
    Add(d, rt.localToScreen());
    d.Add(t.fontSize());
    d.Add(int(t.fontStyle()));
    d.Add(int(t.alignment()));
    d.Add(t.lineSpacing());
    d.Add(int(t.horizontalOverflow()));
    d.Add(int(t.verticalOverflow()));
    d.Add(t.resizeTextForBestFit());
    d.Add(t.resizeTextMinSize());
    d.Add(t.resizeTextMaxSize());
}

}  // namespace eng
