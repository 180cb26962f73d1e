#pragma once
#include <initializer_list>
#include <string_view>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace metro::content {

// Makes a layout drawn for a 720-unit-high canvas fit the shortest one a small screen gets
// (ui::kSmallestCanvas): as the canvas loses height, pieces named here lose some of theirs,
// come down, or step aside. Follows the canvas whenever its height changes.
class ShortScreenLayout : public eng::Behaviour {
public:
    enum class Change {
        Height,  // the piece's height falls by `by` units at the shortest canvas
        Lower,   // the piece comes down by `by` units at the shortest canvas
        Hide,    // the piece hides once the canvas has lost `by` units of height
        Font,    // the piece's text is `by` points smaller at the shortest canvas
    };
    struct Piece {
        eng::Ref<eng::RectTransform> rect;
        Change change = Change::Height;
        float by = 0;
    };

    // The canvas whose height counts (the object this is on, unless set).
    eng::Ref<eng::RectTransform> canvas;
    std::vector<Piece> pieces;

    void Add(eng::RectTransform& rect, Change change, float by) {
        pieces.push_back({&rect, change, by});
    }
    // Pieces by their names under `under` (a name not found adds nothing).
    struct Named {
        std::string_view name;
        Change change;
        float by;
    };
    void Add(eng::Transform& under, std::initializer_list<Named> named) {
        for (const Named& n : named)
            if (eng::Transform* t = under.Find(n.name))
                Add(eng::RectTransform::Of(t->gameObject()), n.change, n.by);
    }
    // How much of the reference height the canvas lacks: 0 at 720 units or more, up to
    // 720 - ui::kSmallestCanvas.y.
    float Squeeze() const;

    void Start() override { Apply(); }
    void Update() override;

private:
    void Apply();
    struct Authored {
        eng::Vector2 size, position;
        int font = 0;
    };
    std::vector<Authored> authored_;
    float applied_ = -1;
    // The Canvas found on the canvas's object, whose height is the screen's when it is a
    // root: asked every frame, so not searched for among the object's components each time.
    mutable eng::Ref<eng::Canvas> root_;
};

}  // namespace metro::content
