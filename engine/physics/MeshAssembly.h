#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/physics/Mesh.h"

namespace eng {

// A mesh being put together from transformed parts. Appending part after part gives exactly
// what MeshBuilder::Append would give into a mesh, without copying the whole mesh for every
// part, so a model of hundreds of parts builds in time linear in its size.
class MeshAssembly {
public:
    MeshAssembly() = default;
    // Starts from a copy of the mesh's arrays.
    explicit MeshAssembly(const Mesh& start);

    // See MeshBuilder::Append.
    void Append(const Mesh& part, const Matrix4x4& transform = Matrix4x4::identity());
    std::size_t vertexCount() const { return vertices_.size(); }

    // Gives `mesh` the arrays gathered so far (a copy: the assembly may go on).
    void CopyTo(Mesh& mesh) const;
    // Gives `mesh` the arrays gathered, leaving the assembly empty.
    void MoveTo(Mesh& mesh);

private:
    std::vector<Vector3> vertices_, normals_;
    std::vector<Vector2> uv_;
    std::vector<Color> colors_;
    std::vector<std::uint32_t> triangles_;
};

}  // namespace eng
