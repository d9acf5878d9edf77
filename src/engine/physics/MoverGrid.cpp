#include "engine/physics/MoverGrid.h"

#include "engine/physics/CapsuleMath.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine::physics {

MoverGrid::MoverGrid(float cellSize) : cellSize_(cellSize), invCell_(1.0f / cellSize) {
    assert(cellSize > 0);
}

int MoverGrid::CellCoord(float v) const {
    // Far-away coordinates share the border cells instead of overflowing.
    constexpr float kLimit = 1 << 30;
    return static_cast<int>(std::clamp(std::floor(v * invCell_), -kLimit, kLimit));
}

uint64_t MoverGrid::KeyOf(Vector3 p) const {
    if (!IsFinite(p)) return kNowhere;
    return Key(CellCoord(p.x), CellCoord(p.z));
}

void MoverGrid::Insert(uint32_t id, uint64_t key) {
    keys_[id] = key;
    if (key == kNowhere) return;
    auto& list = cells_[key];
    slots_[id] = static_cast<uint32_t>(list.size());
    list.push_back(id);
}

void MoverGrid::Erase(uint32_t id) {
    const uint64_t key = keys_[id];
    if (key == kNowhere) return;
    auto it = cells_.find(key);
    assert(it != cells_.end());
    auto& list = it->second;
    const uint32_t slot = slots_[id];
    const uint32_t moved = list.back();
    list[slot] = moved;
    slots_[moved] = slot;
    list.pop_back();
    if (list.empty()) cells_.erase(it);
}

uint32_t MoverGrid::Add(CharacterController* owner, const Capsule& s) {
    const auto id = static_cast<uint32_t>(shapes_.size());
    shapes_.push_back(s);
    owners_.push_back(owner);
    keys_.push_back(kNowhere);
    slots_.push_back(0);
    Insert(id, KeyOf(s.center));
    maxRadius_ = std::max(maxRadius_, s.radius);
    maxHalfSegment_ = std::max(maxHalfSegment_, s.halfSegment);
    return id;
}

CharacterController* MoverGrid::Remove(uint32_t id) {
    assert(id < shapes_.size());
    Erase(id);
    const auto last = static_cast<uint32_t>(shapes_.size() - 1);
    CharacterController* moved = nullptr;
    if (id != last) {
        // The last mover moves into the freed index; its cell list must follow.
        const uint64_t key = keys_[last];
        Erase(last);
        shapes_[id] = shapes_[last];
        owners_[id] = owners_[last];
        Insert(id, key);
        moved = owners_[id];
    }
    shapes_.pop_back();
    owners_.pop_back();
    keys_.pop_back();
    slots_.pop_back();
    return moved;
}

void MoverGrid::Update(uint32_t id, const Capsule& s) {
    shapes_[id] = s;
    const uint64_t key = KeyOf(s.center);
    if (key != keys_[id]) {
        Erase(id);
        Insert(id, key);
    }
    maxRadius_ = std::max(maxRadius_, s.radius);
    maxHalfSegment_ = std::max(maxHalfSegment_, s.halfSegment);
}

template <class F> void MoverGrid::ForCells(float x0, float z0, float x1, float z1, F&& f) const {
    if (cells_.empty() || !(x0 <= x1) || !(z0 <= z1)) return;
    const int cx0 = CellCoord(x0), cx1 = CellCoord(x1), cz0 = CellCoord(z0), cz1 = CellCoord(z1);
    const double span = (static_cast<double>(cx1) - cx0 + 1) * (static_cast<double>(cz1) - cz0 + 1);
    if (span > static_cast<double>(cells_.size())) {
        // A rectangle wider than the crowd: walk the occupied cells instead of the empty ones.
        for (const auto& [key, list] : cells_) {
            const int cx = static_cast<int>(static_cast<uint32_t>(key >> 32));
            const int cz = static_cast<int>(static_cast<uint32_t>(key));
            if (cx >= cx0 && cx <= cx1 && cz >= cz0 && cz <= cz1) f(cx, cz, list);
        }
        return;
    }
    for (int cx = cx0; cx <= cx1; ++cx)
        for (int cz = cz0; cz <= cz1; ++cz) {
            auto it = cells_.find(Key(cx, cz));
            if (it != cells_.end()) f(cx, cz, it->second);
        }
}

void MoverGrid::Query(float x0, float z0, float x1, float z1, std::vector<uint32_t>& out) const {
    ForCells(x0, z0, x1, z1, [&](int, int, const std::vector<uint32_t>& list) {
        out.insert(out.end(), list.begin(), list.end());
    });
}

void MoverGrid::Cells(float x0, float z0, float x1, float z1, std::vector<CellView>& out) const {
    ForCells(x0, z0, x1, z1, [&](int cx, int cz, const std::vector<uint32_t>& list) {
        out.push_back({static_cast<float>(cx) * cellSize_, static_cast<float>(cz) * cellSize_, &list});
    });
}

} // namespace engine::physics
