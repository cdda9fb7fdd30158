#include "overlay_art.h"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "drawing.h"

// Four pieces, one in the middle of each quadrant. The overlay window (320x200) travels between
// the four corners of the picture, so each piece comes fully into view at one corner and the
// others slide past at the edges.

namespace {

constexpr double pi = std::numbers::pi;

// Every point on a circle joined to every other: the "mystic rose" of string art.
void MysticRose(Canvas& canvas, Point centre, double radius, int points) {
    std::vector<Point> ring;
    for (int i = 0; i < points; ++i) {
        const double angle = 2 * pi * i / points - pi / 2;
        ring.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
    }
    for (std::size_t i = 0; i < ring.size(); ++i) {
        for (std::size_t j = i + 1; j < ring.size(); ++j) {
            DrawLine(canvas, ring[i], ring[j], 1);
        }
    }
}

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
    for (int lon = 0; lon < 180; lon += 15) {
        std::vector<Vec3> path;
        const double theta = lon * pi / 180;
        for (int i = 0; i <= steps; ++i) {
            const double phi = 2 * pi * i / steps;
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

// A spirograph curve: a point on a wheel rolling inside a ring.
void Spirograph(Canvas& canvas, Point centre, double ring, double wheel, double pen) {
    const int turns = 7;
    const int steps = 4000;
    Point previous{};
    for (int i = 0; i <= steps; ++i) {
        const double t = 2 * pi * turns * i / steps;
        const double k = (ring - wheel) / wheel;
        const Point p{centre.x + (ring - wheel) * std::cos(t) + pen * std::cos(k * t),
                      centre.y + (ring - wheel) * std::sin(t) - pen * std::sin(k * t)};
        if (i > 0) {
            DrawLine(canvas, previous, p, 1);
        }
        previous = p;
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
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vec3 p = Rotate(vertices[i], 0.35, 0.5);
        screen[i] = {centre.x + radius * p.x / unit, centre.y - radius * p.y / unit};
    }
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        for (std::size_t j = i + 1; j < vertices.size(); ++j) {
            const double dx = vertices[i].x - vertices[j].x;
            const double dy = vertices[i].y - vertices[j].y;
            const double dz = vertices[i].z - vertices[j].z;
            // Edges are the pairs at distance 2; the next nearest pairs are much further apart.
            if (std::abs(dx * dx + dy * dy + dz * dz - 4) < 1e-6) {
                DrawWideLine(canvas, screen[i], screen[j], 2, 1);
            }
        }
    }
}

} // namespace

Canvas MakeOverlay() {
    Canvas art(640, 400);
    MysticRose(art, {160, 100}, 86, 18);
    Globe(art, {480, 100}, 86);
    Spirograph(art, {160, 300}, 88, 35, 28);
    Icosahedron(art, {480, 300}, 90);
    return art;
}
