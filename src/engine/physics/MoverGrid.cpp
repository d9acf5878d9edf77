/*
 * Keeps capsules findable by ground position while they are added, moved and removed. Add and
 * Update turn a centre into a slot with SlotOf and file the mover there through Insert and Erase;
 * when too many land outside the window, Recentre lays it anew and files everyone again. For a
 * filed mover, slots_ and index_ say exactly where it sits. Erase and Remove both fill gaps with
 * the last entry, so those records must be corrected in the same step.
 */
#include "engine/physics/MoverGrid.h"

#include "engine/physics/CapsuleMath.h"

#include <cassert>
#include <cmath>

namespace engine::physics {

MoverGrid::MoverGrid(float cellSize) : cellSize_(cellSize), invCell_(1.0f / cellSize) {
    assert(cellSize > 0);
}

// Floor, not truncation, keeps cells equally wide across zero: with 2 m cells, -1 m gives cell -1
// and 1 m gives cell 0. NaN would survive the clamp, so callers rule it out first.
int MoverGrid::CellCoord(float v) const {
    // Far-away coordinates share the border cells instead of overflowing.
    constexpr float kLimit = 1 << 30;
    return static_cast<int>(std::clamp(std::floor(v * invCell_), -kLimit, kLimit));
}

uint32_t MoverGrid::SlotOf(Vector3 p) const {
    if (!IsFinite(p)) return kNowhere;
    const int x = CellCoord(p.x) - originX_, z = CellCoord(p.z) - originZ_;
    if (x < 0 || x >= side_ || z < 0 || z >= side_) return kOutside;
    return static_cast<uint32_t>(x * side_ + z);
}

// The mover must not be in a list already, or its old entry would stay behind. occupied_ gains a
// cell only with its first member, so it holds no duplicates.
void MoverGrid::Insert(uint32_t id, uint32_t slot) {
    slots_[id] = slot;
    if (slot == kNowhere) return;
    if (slot == kOutside) {
        index_[id] = static_cast<uint32_t>(outside_.size());
        outside_.push_back(id);
        return;
    }
    auto& list = cells_[slot];
    if (list.empty()) {
        occupiedAt_[slot] = static_cast<uint32_t>(occupied_.size());
        occupied_.push_back(slot);
    }
    index_[id] = static_cast<uint32_t>(list.size());
    list.push_back({id, shapes_[id]});
}

// Fills the gap with the list's last entry, so the cost does not depend on the list's length. The
// erased mover's slots_ and index_ are stale until Insert sets them or Remove drops them.
void MoverGrid::Erase(uint32_t id) {
    const uint32_t slot = slots_[id];
    if (slot == kNowhere) return;
    const uint32_t at = index_[id];
    if (slot == kOutside) {
        const uint32_t moved = outside_.back();
        outside_[at] = moved;
        index_[moved] = at;
        outside_.pop_back();
        return;
    }
    auto& list = cells_[slot];
    const Member moved = list.back();
    list[at] = moved;
    index_[moved.id] = at;
    list.pop_back();
    if (list.empty()) {
        const uint32_t last = occupied_.back();
        occupied_[occupiedAt_[slot]] = last;
        occupiedAt_[last] = occupiedAt_[slot];
        occupied_.pop_back();
    }
}

void MoverGrid::Recentre() {
    // Over all the movers' cells with one to spare on each side, when a window that wide is not
    // too big; else as wide as allowed, around their middle. Then every mover in its cell again.
    double sx = 0, sz = 0;
    int counted = 0, lx = 0, hx = 0, lz = 0, hz = 0;
    for (const Capsule& s : shapes_)
        if (IsFinite(s.center)) {
            const int cx = CellCoord(s.center.x), cz = CellCoord(s.center.z);
            lx = counted ? std::min(lx, cx) : cx, hx = counted ? std::max(hx, cx) : cx;
            lz = counted ? std::min(lz, cz) : cz, hz = counted ? std::max(hz, cz) : cz;
            sx += cx;
            sz += cz;
            ++counted;
        }
    if (counted == 0) return;
    // Double because two clamped cells can lie 2^31 apart, too far for int. The 3 is one for
    // counting both ends and two spare: cells -10 to 100 span 113, so side becomes 128 and the
    // origin 45 - 64 = -19.
    const double span = std::max(static_cast<double>(hx) - lx, static_cast<double>(hz) - lz) + 3;
    int side = kMinSide;
    while (side < span && side < kMaxSide)
        side *= 2;
    if (side >= span) {
        originX_ = static_cast<int>((static_cast<double>(lx) + hx) / 2) - side / 2;
        originZ_ = static_cast<int>((static_cast<double>(lz) + hz) / 2) - side / 2;
    } else {
        originX_ = static_cast<int>(std::lround(sx / counted)) - side / 2;
        originZ_ = static_cast<int>(std::lround(sz / counted)) - side / 2;
    }
    if (side != side_) {
        side_ = side;
        sideShift_ = 0;
        while ((1 << sideShift_) < side)
            ++sideShift_;
        cells_.assign(static_cast<size_t>(side) * side, {});
        occupiedAt_.assign(cells_.size(), 0);
    } else {
        // Clearing keeps the lists' capacity. occupiedAt_ may hold old values, since it is read
        // only for occupied cells and Insert writes it as a cell gains its first member.
        for (auto& list : cells_)
            list.clear();
    }
    outside_.clear();
    occupied_.clear();
    for (uint32_t id = 0; id < shapes_.size(); ++id)
        Insert(id, SlotOf(shapes_[id].center));
    // A crowd wider than the window keeps some outside wherever it is centred: look again only
    // when their number has grown well past that.
    recentreAt_ = std::max({kRecentreAt, shapes_.size() / 8, 2 * outside_.size()});
}

uint32_t MoverGrid::Add(CharacterController* owner, const Capsule& s) {
    // The window is centred on the first finite mover; until then cells_ is empty and everyone is
    // filed under kNowhere.
    if (!anchored_ && IsFinite(s.center)) {
        cells_.resize(static_cast<size_t>(side_) * side_);
        occupiedAt_.resize(cells_.size());
        originX_ = CellCoord(s.center.x) - side_ / 2;
        originZ_ = CellCoord(s.center.z) - side_ / 2;
        anchored_ = true;
    }
    const auto id = static_cast<uint32_t>(shapes_.size());
    shapes_.push_back(s);
    owners_.push_back(owner);
    slots_.push_back(kNowhere);
    index_.push_back(0);
    Insert(id, anchored_ ? SlotOf(s.center) : kNowhere);
    // Queries look through the outside list every time: keep it short.
    if (slots_[id] == kOutside && outside_.size() > recentreAt_) Recentre();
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
        const uint32_t slot = slots_[last];
        Erase(last);
        shapes_[id] = shapes_[last];
        owners_[id] = owners_[last];
        Insert(id, slot);
        moved = owners_[id];
    }
    shapes_.pop_back();
    owners_.pop_back();
    slots_.pop_back();
    index_.pop_back();
    return moved;
}

// The test against kOutside picks out window cells, as the two special values are the highest. A
// move within one cell needs no refiling.
void MoverGrid::Update(uint32_t id, const Capsule& s) {
    shapes_[id] = s;
    if (slots_[id] < kOutside) cells_[slots_[id]][index_[id]].shape = s; // the copy in its cell
    if (!anchored_ && IsFinite(s.center)) {
        // Recentre may find the side unchanged and then only clears cells_, so they must be sized
        // first.
        cells_.resize(static_cast<size_t>(side_) * side_);
        occupiedAt_.resize(cells_.size());
        anchored_ = true;
        Recentre();
    } else {
        const uint32_t slot = anchored_ ? SlotOf(s.center) : kNowhere;
        if (slot != slots_[id]) {
            Erase(id);
            Insert(id, slot);
            if (slot == kOutside && outside_.size() > recentreAt_) Recentre();
        }
    }
    maxRadius_ = std::max(maxRadius_, s.radius);
    maxHalfSegment_ = std::max(maxHalfSegment_, s.halfSegment);
}

} // namespace engine::physics
