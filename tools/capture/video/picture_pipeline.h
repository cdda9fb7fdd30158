// Video pictures made on a thread of their own, beside the encoder: while it enlarges and
// converts one frame, the caller renders the next frames and encodes the pictures made before,
// so the picture work is not on the encoder's path. Pictures come out in the order their frames
// went in.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "tools/capture/video/video_picture.h"

class PicturePipeline {
public:
    // Pictures of the given format and size, at most `depth` of them in flight. Throws
    // std::bad_alloc.
    PicturePipeline(VideoPicture& maker, AVPixelFormat format, int width, int height, int depth);
    ~PicturePipeline();
    PicturePipeline(const PicturePipeline&) = delete;
    PicturePipeline& operator=(const PicturePipeline&) = delete;

    // Whether a frame added now would have to wait for the oldest picture to be taken.
    bool Full() const;
    // Hands a frame over; it is copied. Call only when not Full().
    void Add(FramePixels frame);
    // The oldest picture once it is made (waiting for it with `wait`), or nullptr: none in
    // flight, or without `wait` the oldest not made yet. It stays the caller's until Pop().
    // Rethrows what making a picture threw.
    AVFrame* Oldest(bool wait);
    // Gives the picture Oldest returned back for another frame.
    void Pop();

private:
    struct Slot {
        std::vector<std::uint8_t> indices;
        AVFrame* picture = nullptr;
    };
    void MakePictures();

    VideoPicture& maker;
    std::vector<Slot> slots;
    mutable std::mutex lock;
    std::condition_variable changed;
    std::size_t oldest = 0; // the ring of slots in flight: from oldest, count of them
    std::size_t count = 0;
    std::size_t made = 0; // of those in flight, the first ones are made
    bool stopping = false;
    std::exception_ptr failure;
    std::thread worker;
};
