/*
 * Builds the grid and maps points to its cells. Build works in passes: it records each triangle's
 * bounds and the mesh's, picks a cell size, then counts and places triangles so that one flat
 * array holds every cell's list. Cell is shared by Build and ForEach, so a triangle is filed and
 * looked up by the same rounding. A triangle is filed under every cell its bounds reach, and the
 * visit marks undo the repeats.
 */
#include "engine/physics/TriangleGrid.h"

#include <cmath>

namespace engine::physics {

void TriangleGrid::Clear() {
    first_.clear();
    items_.clear();
    triLo_.clear();
    triHi_.clear();
    seen_.clear();
    n_[0] = n_[1] = n_[2] = 0;
}

// Clamping puts points outside the mesh in a border cell and a point on the upper face in the last
// one: with 4 cells over 10 m, offset 10 gives 4.0, clamped to 3. It also comes before the cast,
// which is undefined for a float too large for int.
void TriangleGrid::Cell(Vector3 p, int out[3]) const {
    const float v[3] = {(p.x - lo_.x) * invCell_.x, (p.y - lo_.y) * invCell_.y, (p.z - lo_.z) * invCell_.z};
    for (int a = 0; a < 3; ++a)
        out[a] = static_cast<int>(std::clamp(std::floor(v[a]), 0.0f, static_cast<float>(n_[a] - 1)));
}

void TriangleGrid::Build(const std::vector<Vector3>& vertices, const std::vector<int>& triangles) {
    Clear();
    const size_t count = triangles.size() / 3;
    if (count == 0) return;
    triLo_.resize(count);
    triHi_.resize(count);
    double meanSize = 0;
    for (size_t i = 0; i < count; ++i) {
        const Vector3 a = vertices[static_cast<size_t>(triangles[3 * i])];
        const Vector3 b = vertices[static_cast<size_t>(triangles[3 * i + 1])];
        const Vector3 c = vertices[static_cast<size_t>(triangles[3 * i + 2])];
        triLo_[i] = {std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::min({a.z, b.z, c.z})};
        triHi_[i] = {std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y}), std::max({a.z, b.z, c.z})};
        const Vector3 size = triHi_[i] - triLo_[i];
        meanSize += std::max({size.x, size.y, size.z});
        if (i == 0) {
            lo_ = triLo_[i];
            hi_ = triHi_[i];
        } else {
            lo_ = {std::min(lo_.x, triLo_[i].x), std::min(lo_.y, triLo_[i].y), std::min(lo_.z, triLo_[i].z)};
            hi_ = {std::max(hi_.x, triHi_[i].x), std::max(hi_.y, triHi_[i].y), std::max(hi_.z, triHi_[i].z)};
        }
    }
    meanSize /= static_cast<double>(count);

    // Cells about the size of a triangle, so each triangle lies in a few and a query's box of a
    // capsule's size looks at a few; fewer where that would make far more cells than triangles.
    const Vector3 extent = hi_ - lo_;
    const float ext[3] = {extent.x, extent.y, extent.z};
    constexpr int kMaxPerAxis = 256;
    // 100 triangles allow 400 cells; 16 or fewer get the floor of 64.
    const double cellBudget = std::max(64.0, 4.0 * static_cast<double>(count));
    float cell =
        std::max({static_cast<float>(meanSize), std::max({ext[0], ext[1], ext[2]}) / kMaxPerAxis, 1e-3f});
    for (;;) {
        double cells = 1;
        for (int a = 0; a < 3; ++a) {
            n_[a] = std::clamp(static_cast<int>(std::ceil(ext[a] / cell)), 1, kMaxPerAxis);
            cells *= n_[a];
        }
        if (cells <= cellBudget) break;
        // 1.26 cubed is about 2, so a pass roughly halves the cells of a grid divided along all
        // three axes.
        cell *= 1.26f;
    }
    // Cells are stretched to fill the extent exactly: 10 m at cell size 3 gives 4 cells of 2.5 m,
    // so 0.4 per metre. The floor keeps a flat mesh from dividing by zero.
    invCell_ = {n_[0] / std::max(ext[0], 1e-6f), n_[1] / std::max(ext[1], 1e-6f),
                n_[2] / std::max(ext[2], 1e-6f)};

    // Counting sort of the triangles into their cells.
    const size_t cells = static_cast<size_t>(n_[0]) * n_[1] * n_[2];
    // Counts go one slot up so that the running sum leaves starts: counts 2, 0, 3 are stored as 0,
    // 2, 0, 3 and become 0, 2, 2, 5.
    first_.assign(cells + 1, 0);
    auto forCells = [&](size_t tri, auto&& f) {
        int c0[3], c1[3];
        Cell(triLo_[tri], c0);
        Cell(triHi_[tri], c1);
        for (int z = c0[2]; z <= c1[2]; ++z)
            for (int y = c0[1]; y <= c1[1]; ++y)
                for (int x = c0[0]; x <= c1[0]; ++x)
                    f((static_cast<size_t>(z) * n_[1] + y) * n_[0] + x);
    };
    for (size_t i = 0; i < count; ++i)
        forCells(i, [&](size_t c) { ++first_[c + 1]; });
    for (size_t c = 0; c < cells; ++c)
        first_[c + 1] += first_[c];
    items_.resize(first_[cells]);
    // A moving copy of the starts, since first_ must stay intact for lookups.
    std::vector<uint32_t> fill(first_.begin(), first_.end() - 1);
    for (size_t i = 0; i < count; ++i)
        forCells(i, [&](size_t c) { items_[fill[c]++] = static_cast<uint32_t>(i); });
    // ForEach increments visit_ before comparing, so no zero mark matches its first visit.
    seen_.assign(count, 0);
    visit_ = 0;
}

} // namespace engine::physics
