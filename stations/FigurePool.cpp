/*
 * Lends out copies of passenger models and takes them back, making a copy only when a model's
 * spares run out. Take and Give must name the same model, because its id picks the stock. Reserve
 * fills a stock ahead of time, and new copies from either path are counted by Made.
 */
#include "stations/FigurePool.h"

#include "engine/scene/Lifetime.h"

namespace metro {

FigurePool& FigurePool::Shared() {
    // A Ref reads null once its object is destroyed, so the next call after that makes a new pool.
    static eng::Ref<FigurePool> shared;
    if (FigurePool* pool = shared.get()) return *pool;
    eng::GameObject& holder = eng::GameObject::Create("Passenger figure pool");
    holder.SetActive(false);
    FigurePool& pool = holder.AddComponent<FigurePool>();
    shared = &pool;
    return pool;
}

const FigurePool::Stock* FigurePool::Find(const eng::GameObject& model) const {
    for (const Stock& s : stocks_)
        if (s.model == model.id()) return &s;
    return nullptr;
}

// The reference holds only until a stock for another model is added, as stocks_ may then move its
// elements.
FigurePool::Stock& FigurePool::StockOf(const eng::GameObject& model) {
    if (const Stock* s = Find(model)) return const_cast<Stock&>(*s);
    stocks_.push_back({model.id(), {}, 0});
    return stocks_.back();
}

eng::GameObject& FigurePool::Take(const eng::GameObject& model, eng::Transform& parent) {
    Stock& stock = StockOf(model);
    eng::GameObject* figure = nullptr;
    while (!figure && !stock.spare.empty()) {
        // A spare destroyed meanwhile (with the scene, say) is simply forgotten.
        figure = stock.spare.back().get();
        stock.spare.pop_back();
    }
    if (figure) {
        figure->transform().SetParent(&parent, false);
        figure->SetActive(model.activeSelf());  // as a new copy would be
    } else {
        figure = &eng::Instantiate(model, &parent);
        Made(stock);
    }
    // Done for spares and new copies alike, since a spare still carries the placement of its last
    // use.
    eng::Transform& t = figure->transform();
    t.SetLocalPosition(eng::Vector3::zero());
    t.SetLocalScale(eng::Vector3::one());
    t.SetRotation(model.transform().rotation());
    return *figure;
}

void FigurePool::Give(const eng::GameObject& model, eng::GameObject& figure) {
    figure.SetActive(false);
    figure.transform().SetParent(&transform(), false);
    StockOf(model).spare.push_back(&figure);
}

void FigurePool::Reserve(const eng::GameObject& model, std::size_t spares,
                         const std::function<void(eng::GameObject&)>& prepare) {
    Stock& stock = StockOf(model);
    while (stock.spare.size() < spares) {
        eng::GameObject& figure = eng::Instantiate(model, &transform());
        figure.SetActive(false);
        Made(stock);
        if (prepare) prepare(figure);
        stock.spare.push_back(&figure);
    }
}

void FigurePool::Made(Stock& stock) {
    ++stock.made;
    ++made_;
    // Counts lent figures too: with 3 out and 2 waiting there is room for 5, so giving all back
    // never grows the list.
    stock.spare.reserve(stock.made);
    transform().ReserveChildren(int(made_));
}

std::size_t FigurePool::SpareCount(const eng::GameObject& model) const {
    const Stock* s = Find(model);
    return s ? s->spare.size() : 0;
}

std::size_t FigurePool::MadeCount(const eng::GameObject& model) const {
    const Stock* s = Find(model);
    return s ? s->made : 0;
}

}  // namespace metro
