// A picture of small pixel values (bits, nibbles or palette indices) that the artwork is drawn
// on before it is written as a bitmap file. Rows top-down.
#pragma once

#include <cstdint>
#include <vector>

struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    Canvas(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w * h), 0) {}

    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    std::uint8_t Get(int x, int y) const { return pixels[Offset(x, y)]; }
    // Drawing outside the canvas is dropped, so shapes may run over its edges.
    void Set(int x, int y, std::uint8_t value) {
        if (Contains(x, y)) {
            pixels[Offset(x, y)] = value;
        }
    }

private:
    std::size_t Offset(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x);
    }
};
