/*
 * Maps an anchor to rectangle fractions by its enum order, and leaves the mesh empty.
 */
#include "engine/ui/Text.h"

#include "engine/ui/UiMesh.h"

namespace eng {

Vector2 Text::AnchorFraction(TextAnchor a) {
    const int i = int(a);
    // LowerCenter is 7: 7 % 3 = 1 gives x 0.5, and 7 / 3 = 2 gives y 0.
    return {float(i % 3) * 0.5f, 1.0f - float(i / 3) * 0.5f};
}

void Text::PopulateMesh(UiMesh& mesh) const {
    mesh.Clear();
}

}  // namespace eng
