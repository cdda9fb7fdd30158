/*
 * A ring of slots passes frames from the calling thread to one worker and finished pictures back.
 * Add fills the slot after the last one in flight, MakePictures converts slots in order, and
 * Oldest and Pop take them from the front. One mutex guards the counters, and one condition
 * variable announces every change to them.
 */
#include "tools/capture/video/picture_pipeline.h"

#include <algorithm>
#include <new>

PicturePipeline::PicturePipeline(VideoPicture& pictureMaker, AVPixelFormat format, int width,
                                 int height, int depth)
    : maker(pictureMaker), slots(static_cast<std::size_t>(depth)) {
    for (auto& slot : slots) {
        slot.indices.resize(frameBytes);
        slot.picture = av_frame_alloc();
        if (!slot.picture) {
            throw std::bad_alloc();
        }
        slot.picture->format = format;
        slot.picture->width = width;
        slot.picture->height = height;
        if (av_frame_get_buffer(slot.picture, 0) < 0) {
            throw std::bad_alloc();
        }
    }
    // Started last, when every slot has its buffers, because the worker may use them at once.
    worker = std::thread([this] { MakePictures(); });
}

PicturePipeline::~PicturePipeline() {
    {
        std::lock_guard<std::mutex> guard(lock);
        stopping = true;
    }
    changed.notify_all();
    if (worker.joinable()) {
        worker.join();
    }
    for (auto& slot : slots) {
        av_frame_free(&slot.picture);
    }
}

bool PicturePipeline::Full() const {
    std::lock_guard<std::mutex> guard(lock);
    return count == slots.size();
}

void PicturePipeline::Add(FramePixels frame) {
    {
        std::lock_guard<std::mutex> guard(lock);
        // With 4 slots, oldest 3 and count 2, the new frame goes into slot (3 + 2) % 4 = 1.
        Slot& slot = slots[(oldest + count) % slots.size()];
        std::copy(frame.begin(), frame.end(), slot.indices.begin());
        ++count;
    }
    changed.notify_all();
}

AVFrame* PicturePipeline::Oldest(bool wait) {
    std::unique_lock<std::mutex> guard(lock);
    if (wait) {
        // An empty ring also ends the wait, since no picture would ever come to end it.
        changed.wait(guard, [this] { return made > 0 || count == 0 || failure; });
    }
    // Pictures made before the failure are still handed out; the exception comes once they are
    // used up.
    if (made == 0 && failure) {
        std::rethrow_exception(failure);
    }
    return made > 0 ? slots[oldest].picture : nullptr;
}

void PicturePipeline::Pop() {
    {
        std::lock_guard<std::mutex> guard(lock);
        oldest = (oldest + 1) % slots.size();
        --count;
        // Needs a picture that Oldest has returned: at zero, these unsigned counts would wrap.
        --made;
    }
    changed.notify_all();
}

void PicturePipeline::MakePictures() {
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
        changed.wait(guard, [this] { return stopping || made < count; });
        if (stopping) {
            return;
        }
        // Slots from oldest + made on are this thread's alone until it counts them made.
        Slot& slot = slots[(oldest + made) % slots.size()];
        guard.unlock();
        try {
            // The encoder may still hold the picture it was last given.
            if (av_frame_make_writable(slot.picture) < 0) {
                throw std::bad_alloc();
            }
            maker.Make(FramePixels(slot.indices.data(), frameBytes), slot.picture);
        } catch (...) {
            // An exception leaving the thread function would end the process, so it is kept for
            // Oldest to rethrow.
            guard.lock();
            failure = std::current_exception();
            changed.notify_all();
            return;
        }
        guard.lock();
        ++made;
        changed.notify_all();
    }
}
