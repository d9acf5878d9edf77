#pragma once
// The character capsules of one physics world, kept in a dense array (so the closed-form tests
// against neighbours walk contiguous memory) and bucketed by a uniform grid over the ground plane
// (x, z), so that finding the neighbours of a move or a sweep costs a few cells whatever the number
// of capsules. The grid is a flat window of cells, indexed directly, over where the capsules are
// (64 cells a side, up to 512 for a crowd that spreads wider); the few that wander beyond it are
// kept in one list that queries reaching outside the window also look through, and the window is
// laid anew over the crowd when that list grows. Internal to the physics world. Units: metres.
#include "engine/math/Vector3.h"
#include "engine/physics/CollisionQuery.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {
class CharacterController;
}

namespace engine::physics {

class MoverGrid {
public:
    // Cells this wide (m). Two metres holds a few characters of half a metre radius each.
    explicit MoverGrid(float cellSize = 2.0f);

    uint32_t Add(CharacterController* owner, const Capsule& s);
    // The last mover takes the freed index; returns that mover (none if it was the last) so its
    // owner can learn its new index.
    CharacterController* Remove(uint32_t id);
    void Update(uint32_t id, const Capsule& s);

    size_t size() const { return shapes_.size(); }
    const Capsule& shape(uint32_t id) const { return shapes_[id]; }
    CharacterController* owner(uint32_t id) const { return owners_[id]; }
    // Largest radius and half segment ever held; queries pad by them.
    float maxRadius() const { return maxRadius_; }
    float maxHalfSegment() const { return maxHalfSegment_; }
    float cellSize() const { return cellSize_; }

    // Calls f(id, shape) for the movers whose centre lies in a cell touching [x0, x1] × [z0, z1],
    // cell by cell (x, then z). The caller pads the rectangle by the radii involved.
    template <class F> void Query(float x0, float z0, float x1, float z1, F&& f) const {
        ForCells(x0, z0, x1, z1, [&](const CellView& c) { ForEachInCell(c, f); });
    }

    struct CellView {
        float x0, z0; // corner of the cell with the smallest coordinates
        int32_t cell; // a window cell, or -1 - id for a mover outside the window
    };
    // The occupied cells touching the rectangle, for callers that order their search.
    void Cells(float x0, float z0, float x1, float z1, std::vector<CellView>& out) const {
        ForCells(x0, z0, x1, z1, [&](const CellView& c) { out.push_back(c); });
    }
    template <class F> void ForEachInCell(const CellView& c, F&& f) const {
        if (c.cell < 0) {
            const auto id = static_cast<uint32_t>(-1 - c.cell);
            f(id, shapes_[id]);
            return;
        }
        for (const Member& m : cells_[static_cast<size_t>(c.cell)])
            f(m.id, m.shape);
    }

private:
    static constexpr int kMinSide = 64, kMaxSide = 512; // cells along each side of the window
    static constexpr uint32_t kOutside = ~1u;           // slot value: in the outside list
    static constexpr uint32_t kNowhere = ~0u;           // at a non-finite place: in no cell
    static constexpr size_t kRecentreAt = 16;           // movers outside before the window moves

    // A cell's list keeps each mover's shape beside its id, so that a query walks one block per
    // cell instead of looking each mover up in the dense array.
    struct Member {
        uint32_t id;
        Capsule shape;
    };

    int CellCoord(float v) const;
    uint32_t SlotOf(Vector3 p) const;
    void Insert(uint32_t id, uint32_t slot);
    void Erase(uint32_t id);
    void Recentre();
    template <class F> void ForCells(float x0, float z0, float x1, float z1, F&& f) const;

    float cellSize_;
    float invCell_;
    std::vector<Capsule> shapes_;
    std::vector<CharacterController*> owners_;
    std::vector<uint32_t> slots_;            // window cell of each mover, or kOutside, kNowhere
    std::vector<uint32_t> index_;            // index of each mover in its cell's list (or the outside list)
    std::vector<std::vector<Member>> cells_; // side_², x-major
    std::vector<uint32_t> occupied_;         // the cells that hold someone
    std::vector<uint32_t> occupiedAt_;       // per cell, where it is in occupied_
    std::vector<uint32_t> outside_;
    int side_ = kMinSide;           // a power of two
    int sideShift_ = 6;             // log2 of side_
    int originX_ = 0, originZ_ = 0; // cell coordinates of the window's first cell
    bool anchored_ = false;
    size_t recentreAt_ = kRecentreAt;
    float maxRadius_ = 0;
    float maxHalfSegment_ = 0;
};

template <class F> void MoverGrid::ForCells(float x0, float z0, float x1, float z1, F&& f) const {
    if (!(x0 <= x1) || !(z0 <= z1) || !anchored_) return;
    const int cx0 = CellCoord(x0), cx1 = CellCoord(x1), cz0 = CellCoord(z0), cz1 = CellCoord(z1);
    const int wx0 = std::max(cx0, originX_), wx1 = std::min(cx1, originX_ + side_ - 1);
    const int wz0 = std::max(cz0, originZ_), wz1 = std::min(cz1, originZ_ + side_ - 1);
    const double span = wx1 < wx0 || wz1 < wz0 ? 0 : (static_cast<double>(wx1) - wx0 + 1) * (wz1 - wz0 + 1);
    if (span > 4.0 * static_cast<double>(occupied_.size())) {
        // A rectangle far wider than the crowd (a long sweep among few): look at the occupied
        // cells instead of the empty ones.
        for (const uint32_t cell : occupied_) {
            const int cx = originX_ + static_cast<int>(cell >> sideShift_);
            const int cz = originZ_ + static_cast<int>(cell & static_cast<uint32_t>(side_ - 1));
            if (cx >= wx0 && cx <= wx1 && cz >= wz0 && cz <= wz1)
                f(CellView{static_cast<float>(cx) * cellSize_, static_cast<float>(cz) * cellSize_,
                           static_cast<int32_t>(cell)});
        }
    } else {
        for (int cx = wx0; cx <= wx1; ++cx)
            for (int cz = wz0; cz <= wz1; ++cz) {
                const auto cell = static_cast<int32_t>((cx - originX_) * side_ + (cz - originZ_));
                if (!cells_[static_cast<size_t>(cell)].empty())
                    f(CellView{static_cast<float>(cx) * cellSize_, static_cast<float>(cz) * cellSize_, cell});
            }
    }
    for (uint32_t id : outside_) {
        const int cx = CellCoord(shapes_[id].center.x), cz = CellCoord(shapes_[id].center.z);
        if (cx >= cx0 && cx <= cx1 && cz >= cz0 && cz <= cz1)
            f(CellView{static_cast<float>(cx) * cellSize_, static_cast<float>(cz) * cellSize_,
                       -1 - static_cast<int32_t>(id)});
    }
}

} // namespace engine::physics
