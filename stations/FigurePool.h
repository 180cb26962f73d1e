#pragma once
#include <cstddef>
#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace metro {

// Copies of the passenger figures kept for reuse, one stock per model. Platforms take their
// figures from here and give them back when a passenger boards or its slot is prepared
// again, so that once a ride has made enough copies, setting out a platform makes and
// destroys nothing. Spare figures wait deactivated under the pool's own inactive object;
// a stock grows by one new copy only when it has no spare figure left.
class FigurePool : public eng::Component {
public:
    // The running scene's pool, made on first use on an inactive object at the scene's root.
    static FigurePool& Shared();

    // A figure of `model`, active, under `parent` at its local origin with unit scale and the
    // model's world rotation: a spare one of that model when there is one, else a new copy.
    eng::GameObject& Take(const eng::GameObject& model, eng::Transform& parent);
    // Gives back a figure taken for `model`: it is deactivated and kept for the next Take.
    void Give(const eng::GameObject& model, eng::GameObject& figure);
    // Makes new copies of `model` until `spares` of them wait in the pool, each handed to
    // `prepare` once. A ride calls it at load, so that its platforms take and give figures
    // without making any (and without the pool's lists growing).
    void Reserve(const eng::GameObject& model, std::size_t spares,
                 const std::function<void(eng::GameObject&)>& prepare = {});

    // Spare figures of that model waiting in the pool.
    std::size_t SpareCount(const eng::GameObject& model) const;
    // Copies of that model the pool has made so far.
    std::size_t MadeCount(const eng::GameObject& model) const;

private:
    struct Stock {
        eng::ObjectId model;
        std::vector<eng::Ref<eng::GameObject>> spare;
        std::size_t made = 0;
    };
    const Stock* Find(const eng::GameObject& model) const;
    Stock& StockOf(const eng::GameObject& model);
    // Counts a new copy of the stock's model and makes room for all copies to come back.
    void Made(Stock& stock);

    std::vector<Stock> stocks_;
    std::size_t made_ = 0;  // copies of every model
};

}  // namespace metro
