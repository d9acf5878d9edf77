#pragma once
// The triangles of one static mesh bucketed in a uniform grid over the mesh's bounds, in the mesh's
// own frame, so a sweep or an overlap looks only at the triangles near it. Built once when the mesh
// (or its scale) is set; read-only afterwards but for the visit marks that keep a triangle lying in
// several cells from being looked at twice, so one grid serves one thread. Internal to the
// physics world. Units: metres.
#include "engine/math/Vector3.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine::physics {

class TriangleGrid {
public:
    // `triangles` holds three indices into `vertices` per triangle, all in range.
    void Build(const std::vector<Vector3>& vertices, const std::vector<int>& triangles);
    void Clear();
    bool empty() const { return triLo_.empty(); }
    size_t cellCount() const { return first_.empty() ? 0 : first_.size() - 1; }

    // Calls f(triangle index) once for each triangle whose bounds touch [lo, hi].
    template <class F> void ForEach(Vector3 lo, Vector3 hi, F&& f) const {
        if (empty() || !(lo.x <= hi_.x && hi.x >= lo_.x && lo.y <= hi_.y && hi.y >= lo_.y && lo.z <= hi_.z &&
                         hi.z >= lo_.z))
            return;
        int c0[3], c1[3];
        Cell(lo, c0);
        Cell(hi, c1);
        if (++visit_ == 0) { // the marks wrapped round: start them afresh
            std::fill(seen_.begin(), seen_.end(), 0u);
            visit_ = 1;
        }
        for (int z = c0[2]; z <= c1[2]; ++z)
            for (int y = c0[1]; y <= c1[1]; ++y)
                for (int x = c0[0]; x <= c1[0]; ++x) {
                    const size_t cell = (static_cast<size_t>(z) * n_[1] + y) * n_[0] + x;
                    for (uint32_t k = first_[cell]; k < first_[cell + 1]; ++k) {
                        const uint32_t tri = items_[k];
                        if (seen_[tri] == visit_) continue;
                        seen_[tri] = visit_;
                        const Vector3 a = triLo_[tri], b = triHi_[tri];
                        if (a.x <= hi.x && b.x >= lo.x && a.y <= hi.y && b.y >= lo.y && a.z <= hi.z &&
                            b.z >= lo.z)
                            f(static_cast<int>(tri));
                    }
                }
    }

private:
    void Cell(Vector3 p, int out[3]) const;

    Vector3 lo_, hi_; // bounds of the whole mesh
    Vector3 invCell_; // cells per metre along each axis
    int n_[3] = {0, 0, 0};
    std::vector<uint32_t> first_; // per cell, where its triangles start in items_ (one more at the end)
    std::vector<uint32_t> items_;
    std::vector<Vector3> triLo_, triHi_;
    mutable std::vector<uint32_t> seen_;
    mutable uint32_t visit_ = 0;
};

} // namespace engine::physics
