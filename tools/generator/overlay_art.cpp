#include "overlay_art.h"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "demo/demo_facts.h"
#include "drawing.h"

// Four pieces, one in the middle of each quadrant. The overlay window (320x200) travels between
// the four corners of the picture, so each piece comes fully into view at one corner and the
// others slide past at the edges.

namespace {

constexpr double pi = std::numbers::pi;

struct Vec3 {
    double x, y, z;
};

Vec3 Rotate(Vec3 p, double tiltX, double turnY) {
    const Vec3 q{p.x * std::cos(turnY) + p.z * std::sin(turnY), p.y,
                 -p.x * std::sin(turnY) + p.z * std::cos(turnY)};
    return {q.x, q.y * std::cos(tiltX) - q.z * std::sin(tiltX),
            q.y * std::sin(tiltX) + q.z * std::cos(tiltX)};
}

// A wire globe: parallels and meridians of a tilted sphere, only the half facing the viewer.
void Globe(Canvas& canvas, Point centre, double radius) {
    const double tilt = 0.45;
    const double turn = 0.3;
    auto plot = [&](const std::vector<Vec3>& path) {
        for (std::size_t i = 1; i < path.size(); ++i) {
            if (path[i - 1].z <= 0 && path[i].z <= 0) {
                DrawLine(canvas,
                         {centre.x + radius * path[i - 1].x, centre.y - radius * path[i - 1].y},
                         {centre.x + radius * path[i].x, centre.y - radius * path[i].y}, 1);
            }
        }
    };
    constexpr int steps = 120;
    for (int lat = -75; lat <= 75; lat += 15) {
        std::vector<Vec3> path;
        const double phi = lat * pi / 180;
        for (int i = 0; i <= steps; ++i) {
            const double theta = 2 * pi * i / steps;
            path.push_back(Rotate(
                {std::cos(phi) * std::cos(theta), std::sin(phi), std::cos(phi) * std::sin(theta)},
                tilt, turn));
        }
        plot(path);
    }
    // Meridians stop at the last parallel, so they do not crowd together at the poles.
    for (int lon = 0; lon < 360; lon += 15) {
        std::vector<Vec3> path;
        const double theta = lon * pi / 180;
        for (int i = 0; i <= steps; ++i) {
            const double phi = (-75 + 150.0 * i / steps) * pi / 180;
            path.push_back(Rotate(
                {std::cos(phi) * std::cos(theta), std::sin(phi), std::cos(phi) * std::sin(theta)},
                tilt, turn));
        }
        plot(path);
    }
    std::vector<Point> outline;
    for (int i = 0; i <= 240; ++i) {
        const double a = 2 * pi * i / 240;
        outline.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
    for (std::size_t i = 1; i < outline.size(); ++i) {
        DrawLine(canvas, outline[i - 1], outline[i], 1);
    }
}

// A spirograph curve: a pen on a wheel of radius `wheel` rolling inside a ring of radius
// `ring`; it closes after `turns` trips round the ring.
void Spirograph(Canvas& canvas, Point centre, double ring, double wheel, double pen, int turns) {
    const int steps = 1500 * turns;
    const double k = (ring - wheel) / wheel;
    Point previous{};
    for (int i = 0; i <= steps; ++i) {
        const double t = 2 * pi * turns * i / steps;
        const Point p{centre.x + (ring - wheel) * std::cos(t) + pen * std::cos(k * t),
                      centre.y + (ring - wheel) * std::sin(t) - pen * std::sin(k * t)};
        if (i > 0) {
            DrawLine(canvas, previous, p, 1);
        }
        previous = p;
    }
}

// Curve stitching: straight threads between the spokes of a star, point i of one spoke to point
// n - i of the next, whose envelope is a parabola on each pair of spokes.
void StitchedStar(Canvas& canvas, Point centre, double radius, int spokes, int threads) {
    std::vector<Point> tips;
    for (int s = 0; s < spokes; ++s) {
        const double angle = 2 * pi * s / spokes - pi / 2;
        tips.push_back({std::cos(angle), std::sin(angle)});
    }
    auto along = [&](int spoke, double fraction) {
        const Point& tip = tips[static_cast<std::size_t>(spoke % spokes)];
        return Point{centre.x + radius * fraction * tip.x, centre.y + radius * fraction * tip.y};
    };
    for (int s = 0; s < spokes; ++s) {
        DrawLine(canvas, centre, along(s, 1), 1);
        for (int i = 1; i <= threads; ++i) {
            DrawLine(canvas, along(s, static_cast<double>(i) / threads),
                     along(s + 1, static_cast<double>(threads + 1 - i) / threads), 1);
        }
    }
}

// An icosahedron seen in wireframe, every edge drawn.
void Icosahedron(Canvas& canvas, Point centre, double radius) {
    const double g = std::numbers::phi;
    const std::array<Vec3, 12> vertices{{{-1, g, 0},
                                         {1, g, 0},
                                         {-1, -g, 0},
                                         {1, -g, 0},
                                         {0, -1, g},
                                         {0, 1, g},
                                         {0, -1, -g},
                                         {0, 1, -g},
                                         {g, 0, -1},
                                         {g, 0, 1},
                                         {-g, 0, -1},
                                         {-g, 0, 1}}};
    const double unit = std::sqrt(1 + g * g);
    std::array<Point, 12> screen{};
    std::array<double, 12> depth{};
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vec3 p = Rotate(vertices[i], 0.62, 0.28);
        screen[i] = {centre.x + radius * p.x / unit, centre.y - radius * p.y / unit};
        depth[i] = p.z;
    }
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        for (std::size_t j = i + 1; j < vertices.size(); ++j) {
            const double dx = vertices[i].x - vertices[j].x;
            const double dy = vertices[i].y - vertices[j].y;
            const double dz = vertices[i].z - vertices[j].z;
            // Edges are the pairs at distance 2; the next nearest pairs are much further apart.
            // Edges on the near side are drawn bold, those behind thin.
            if (std::abs(dx * dx + dy * dy + dz * dz - 4) < 1e-6) {
                const bool near = depth[i] + depth[j] < 0;
                DrawWideLine(canvas, screen[i], screen[j], near ? 2 : 1, 1);
            }
        }
    }
}

} // namespace

Canvas MakeOverlay() {
    Canvas art(artworkWidth, artworkHeight);
    StitchedStar(art, {160, 100}, 92, 6, 11);
    Globe(art, {480, 100}, 86);
    Spirograph(art, {160, 300}, 80, 30, 46, 3);
    Spirograph(art, {160, 300}, 80, 30, 16, 3);
    Icosahedron(art, {480, 300}, 90);
    return art;
}
