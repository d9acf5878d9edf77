#pragma once
// The character capsules of one physics world, kept in a dense array (so the closed-form tests
// against neighbours walk contiguous memory) and bucketed by a uniform grid over the ground plane
// (x, z), so that finding the neighbours of a move or a sweep costs a few cells whatever the number
// of capsules. Internal to the physics world. Units: metres.
#include "engine/math/Vector3.h"
#include "engine/physics/CollisionQuery.h"

#include <cstdint>
#include <unordered_map>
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

    // Ids of the movers whose centre lies in a cell touching [x0, x1] × [z0, z1]. The caller pads
    // the rectangle by the radii involved.
    void Query(float x0, float z0, float x1, float z1, std::vector<uint32_t>& out) const;

    struct CellView {
        float x0, z0; // corner of the cell with the smallest coordinates
        const std::vector<uint32_t>* ids;
    };
    // The occupied cells touching the rectangle, for callers that order their search.
    void Cells(float x0, float z0, float x1, float z1, std::vector<CellView>& out) const;
    template <class F> void ForEachInCell(const CellView& cell, F&& f) const {
        for (uint32_t id : *cell.ids)
            f(id);
    }

private:
    struct KeyHash {
        size_t operator()(uint64_t k) const {
            k ^= k >> 33;
            k *= 0xff51afd7ed558ccdULL;
            k ^= k >> 33;
            return static_cast<size_t>(k);
        }
    };
    static constexpr uint64_t kNowhere = ~0ULL; // a capsule at a non-finite place is in no cell

    int CellCoord(float v) const;
    static uint64_t Key(int cx, int cz) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cz);
    }
    uint64_t KeyOf(Vector3 p) const;
    void Insert(uint32_t id, uint64_t key);
    void Erase(uint32_t id);
    template <class F> void ForCells(float x0, float z0, float x1, float z1, F&& f) const;

    float cellSize_;
    float invCell_;
    std::vector<Capsule> shapes_;
    std::vector<CharacterController*> owners_;
    std::vector<uint64_t> keys_;  // cell of each mover
    std::vector<uint32_t> slots_; // index of each mover in its cell's list
    std::unordered_map<uint64_t, std::vector<uint32_t>, KeyHash> cells_;
    float maxRadius_ = 0;
    float maxHalfSegment_ = 0;
};

} // namespace engine::physics
