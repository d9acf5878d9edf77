/*
 * Computes per-vertex normals from positions. FaceNormals derives them from the triangles, and
 * SmoothNormals gives vertices grouped at one place a common direction. GlMeshCache::Fill runs the
 * first only for meshes without a matching set of normals, then feeds the normals to the second.
 */
#include "platform/sdl/OutlineMesh.h"

#include <cmath>
#include <unordered_map>

namespace platform::sdl {
namespace {

struct CellKey {
    int64_t x, y, z;
    bool operator==(const CellKey&) const = default;
};
// Different cells may hash alike; the map still separates them by comparing all three coordinates.
struct CellHash {
    size_t operator()(const CellKey& k) const {
        return size_t(k.x * 73856093) ^ size_t(k.y * 19349663) ^ size_t(k.z * 83492791);
    }
};

} // namespace

std::vector<engine::Vector3> OutlineMesh::SmoothNormals(const std::vector<engine::Vector3>& positions,
                                                        const std::vector<engine::Vector3>& normals,
                                                        float weld) {
    std::vector<engine::Vector3> out(positions.size());
    // Without a normal for each position nothing is computed, though the result keeps the expected
    // length.
    if (normals.size() != positions.size()) return out;
    // At the default weld of 1e-4 coordinates are multiplied by 10000 and rounded, so 0.50003 and
    // 0.5 both become 5000 and share a cell.
    const float inv = 1.0f / (weld > 0 ? weld : 1e-4f);
    auto key = [&](engine::Vector3 p) {
        return CellKey{int64_t(std::llround(double(p.x) * inv)), int64_t(std::llround(double(p.y) * inv)),
                       int64_t(std::llround(double(p.z) * inv))};
    };
    // Normals that coincide (a sphere's seam) are counted once, so a seam does not tilt the average.
    std::unordered_map<CellKey, std::vector<engine::Vector3>, CellHash> cells;
    for (size_t i = 0; i < positions.size(); ++i) {
        auto& list = cells[key(positions[i])];
        engine::Vector3 n = normals[i].normalized();
        bool seen = false;
        // A dot product above 0.9999 means less than about 0.8 degrees apart.
        for (auto& m : list)
            if (engine::Vector3::Dot(m, n) > 0.9999f) seen = true;
        if (!seen) list.push_back(n);
    }
    for (size_t i = 0; i < positions.size(); ++i) {
        engine::Vector3 sum{};
        for (auto& n : cells[key(positions[i])])
            sum += n;
        // At a box corner (1, 0, 0), (0, 1, 0) and (0, 0, 1) sum to (1, 1, 1), which normalises to
        // about 0.577 on each axis.
        engine::Vector3 s = sum.normalized();
        out[i] = s.sqrMagnitude() > 0 ? s : normals[i].normalized();
    }
    return out;
}

std::vector<engine::Vector3> OutlineMesh::FaceNormals(const std::vector<engine::Vector3>& positions,
                                                      const std::vector<uint32_t>& triangles) {
    std::vector<engine::Vector3> n(positions.size());
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        // A triangle with an index out of range is skipped whole, so it adds to none of its
        // corners.
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        // The cross product's length is twice the triangle's area, so adding it unnormalised does
        // the weighting: a right triangle with legs 2 and 3 contributes a vector of length 6.
        engine::Vector3 f = engine::Vector3::Cross(positions[b] - positions[a], positions[c] - positions[a]);
        n[a] += f;
        n[b] += f;
        n[c] += f;
    }
    for (auto& v : n)
        v = v.normalized();
    return n;
}

} // namespace platform::sdl
