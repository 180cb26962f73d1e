#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "content/track/TrackPath.h"
#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/physics/Mesh.h"

namespace metro::content {

// Gathers flat-shaded, vertex-coloured faces into one mesh for the track pieces: quads
// turned to face a given side, boxes, and cross-sections swept along a TrackPath.
class TrackMesh {
public:
    // A cross-section: points (sideways to the right, height) around the path.
    using Profile = std::vector<eng::Vector2>;

    // The quad a-b-c-d (in order around it), its front toward `facing`.
    void Quad(eng::Vector3 a, eng::Vector3 b, eng::Vector3 c, eng::Vector3 d, eng::Color color,
              eng::Vector3 facing);
    // The triangle a-b-c, its front toward `facing`.
    void Tri(eng::Vector3 a, eng::Vector3 b, eng::Vector3 c, eng::Color color, eng::Vector3 facing);
    // A box of that size centred on the transform's origin, faces outward.
    void Box(const eng::Matrix4x4& transform, eng::Vector3 size, eng::Color color);
    // The profile swept along the path points, segment by segment. Each face turns toward
    // `centre` (a point of the cross-section) when `inward`, away from it otherwise.
    void Sweep(const Profile& profile, const std::vector<PathPoint>& path, eng::Color color,
               eng::Vector2 centre, bool inward);
    // The profile's outline filled as a flat cap at a path point, facing along `facing`.
    void Cap(const Profile& profile, const PathPoint& at, eng::Color color, eng::Vector3 facing);

    // From now on, faces get texture coordinates from where they are: each face is mapped
    // straight onto the plane it faces most (along X, Y or Z), `metres` per repeat of the
    // texture, so that a tiled picture runs on evenly across walls, vaults and end walls.
    // 0 (the default) gives every face the corners of the texture; a mesh never tiled
    // carries no texture coordinates at all (it is for an untextured material).
    void SetTiling(float metres) {
        tiling_ = metres;
        tiled_ = tiled_ || metres > 0;
    }

    // Every face of `mesh` moved by `transform` (its colours kept, white where it has none).
    void Append(const eng::Mesh& mesh, const eng::Matrix4x4& transform);

    bool empty() const { return triangles_.empty(); }
    std::shared_ptr<eng::Mesh> Build(std::string_view name) const;
    // Gives `mesh` the faces drawn so far.
    void Fill(eng::Mesh& mesh) const;
    // A mesh made only when first read (scenery a headless ride never draws): `draw(track)`
    // draws it on a TrackMesh then, maybe on another thread, from what it captured.
    template <class Draw>
    static std::shared_ptr<eng::Mesh> Deferred(std::string_view name, Draw draw) {
        return eng::Mesh::Deferred(name, [draw](eng::Mesh& mesh) {
            TrackMesh m;
            draw(m);
            m.Fill(mesh);
        });
    }

    // A point of a cross-section placed at a path point.
    static eng::Vector3 Place(const PathPoint& at, eng::Vector2 p) {
        return at.position + at.right() * p.x + eng::Vector3(0, p.y, 0);
    }

private:
    // Adds the corners of one flat face; returns the index of the first.
    std::uint32_t Corners(std::initializer_list<eng::Vector3> corners, eng::Color color,
                          eng::Vector3 n);
    void Triangle(eng::Vector3 a, eng::Vector3 b, eng::Vector3 c, eng::Color color, eng::Vector3 n);

    std::vector<eng::Vector3> vertices_;
    std::vector<eng::Vector3> normals_;
    std::vector<eng::Color> colors_;
    std::vector<eng::Vector2> uv_;
    std::vector<std::uint32_t> triangles_;
    float tiling_ = 0.0f;
    bool tiled_ = false;  // some face was tiled: the mesh is for a textured material
};

}  // namespace metro::content
