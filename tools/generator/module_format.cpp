// The ProTracker file layout: a 20-byte title, 31 sample headers of 30 bytes, the song length,
// the restart byte, 128 orders, "M.K.", 1024-byte patterns, then the 8-bit sample data. All
// words are big-endian and sample lengths and loops are counted in words.
#include "module_format.h"

#include <algorithm>
#include <cstring>

namespace modfile {
namespace {

constexpr std::uint16_t kPeriods[kNoteCount] = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453, // C-1 .. B-1
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226, // C-2 .. B-2
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113, // C-3 .. B-3
};

// ProTracker ignores this byte; trackers of its day wrote 127 there.
constexpr std::uint8_t kRestartByte = 127;

void PutText(std::vector<std::uint8_t>& out, const std::string& text, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        out.push_back(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
    }
}

void PutWord(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xff));
    out.push_back(static_cast<std::uint8_t>(value & 0xff));
}

void PutSampleHeader(std::vector<std::uint8_t>& out, const Sample* sample) {
    if (sample == nullptr) {
        PutText(out, "", 22);
        PutWord(out, 0);  // length
        out.push_back(0); // finetune
        out.push_back(0); // volume
        PutWord(out, 0);  // loop start
        PutWord(out, 1);  // loop length: one word, "no loop"
        return;
    }
    PutText(out, sample->name, 22);
    PutWord(out, static_cast<std::uint32_t>(sample->data.size() / 2));
    out.push_back(0);
    out.push_back(sample->volume);
    if (sample->loopLength == 0) {
        PutWord(out, 0);
        PutWord(out, 1);
    } else {
        PutWord(out, sample->loopStart / 2);
        PutWord(out, sample->loopLength / 2);
    }
}

} // namespace

std::uint16_t NotePeriod(int note) {
    return note >= 0 && note < kNoteCount ? kPeriods[note] : 0;
}

int ParseNote(const char* name) {
    static constexpr char kLetters[] = "C-C#D-D#E-F-F#G-G#A-A#B-";
    if (name == nullptr || std::strlen(name) != 3 || name[2] < '1' || name[2] > '3') {
        return -1;
    }
    for (int semitone = 0; semitone < 12; ++semitone) {
        if (name[0] == kLetters[2 * semitone] && name[1] == kLetters[2 * semitone + 1]) {
            return (name[2] - '1') * 12 + semitone;
        }
    }
    return -1;
}

std::vector<std::uint8_t> EncodeModule(const Module& module) {
    std::vector<std::uint8_t> out;
    PutText(out, module.title, 20);
    for (int slot = 0; slot < kSampleSlots; ++slot) {
        const bool used = static_cast<std::size_t>(slot) < module.samples.size();
        PutSampleHeader(out, used ? &module.samples[static_cast<std::size_t>(slot)] : nullptr);
    }
    out.push_back(static_cast<std::uint8_t>(module.orders.size()));
    out.push_back(kRestartByte);
    for (int i = 0; i < kMaxOrders; ++i) {
        out.push_back(static_cast<std::size_t>(i) < module.orders.size()
                          ? module.orders[static_cast<std::size_t>(i)]
                          : 0);
    }
    PutText(out, "M.K.", 4);
    // Every pattern up to the highest one in the order table is stored.
    const int stored = module.orders.empty()
                           ? 0
                           : *std::max_element(module.orders.begin(), module.orders.end()) + 1;
    for (int index = 0; index < stored; ++index) {
        static const Pattern kEmpty{};
        const Pattern& pattern = static_cast<std::size_t>(index) < module.patterns.size()
                                     ? module.patterns[static_cast<std::size_t>(index)]
                                     : kEmpty;
        for (const auto& row : pattern) {
            for (const Cell& cell : row) {
                out.push_back(
                    static_cast<std::uint8_t>((cell.sample & 0xf0) | ((cell.period >> 8) & 0x0f)));
                out.push_back(static_cast<std::uint8_t>(cell.period & 0xff));
                out.push_back(
                    static_cast<std::uint8_t>(((cell.sample & 0x0f) << 4) | (cell.effect & 0x0f)));
                out.push_back(cell.param);
            }
        }
    }
    for (const Sample& sample : module.samples) {
        for (std::int8_t value : sample.data) {
            out.push_back(static_cast<std::uint8_t>(value));
        }
    }
    return out;
}

} // namespace modfile
