// A four-channel ProTracker module ("M.K.") in memory, and its file encoding.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace modfile {

constexpr int kChannels = 4;
constexpr int kRows = 64;
constexpr int kSampleSlots = 31;
constexpr int kMaxOrders = 128;

// Notes count semitones from C-1 (0) to B-3 (35), the three octaves ProTracker plays.
constexpr int kNoteCount = 36;
// The note's period at finetune 0, from ProTracker's own table.
std::uint16_t NotePeriod(int note);
// "C-1" .. "B-3", sharps as "C#2": the notation trackers show. -1 for anything else.
int ParseNote(const char* name);

// Effect numbers used here (the first hex digit of a cell's effect).
enum Effect : std::uint8_t {
    kArpeggio = 0x0,
    kVibrato = 0x4,
    kVolumeSlide = 0xA,
    kPositionJump = 0xB,
    kSetVolume = 0xC,
    kSetSpeed = 0xF,
};

struct Cell {
    std::uint8_t sample = 0;  // 1..31, 0 for none
    std::uint16_t period = 0; // 0 for no note
    std::uint8_t effect = 0;
    std::uint8_t param = 0;
};

using Pattern = std::array<std::array<Cell, kChannels>, kRows>;

struct Sample {
    std::string name;
    std::vector<std::int8_t> data; // an even number of bytes
    std::uint8_t volume = 64;      // 0..64
    // In bytes, both even; loopLength 0 means the sample plays once.
    std::uint32_t loopStart = 0;
    std::uint32_t loopLength = 0;
};

struct Module {
    std::string title;
    std::vector<Sample> samples; // up to 31; the remaining slots are written empty
    std::vector<Pattern> patterns;
    std::vector<std::uint8_t> orders;
};

// The bytes of the .mod file: header, order table, "M.K.", patterns, sample data.
std::vector<std::uint8_t> EncodeModule(const Module& module);

} // namespace modfile
