// Additive tones are built cycle by cycle from a sine table, their brightness and loudness
// easing towards a sustain level; the drums are a falling sine and filtered noise from a
// fixed-seed generator. Everything is integer fixed point (Q15 samples, Q16 factors).
#include "module_samples.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace modfile {
namespace {

constexpr int kSineSize = 1024;
constexpr std::int64_t kOne = 1 << 30; // Q30 for the table's series

// sin over one full turn in Q15, from a Taylor series on the first quarter in Q30.
std::array<std::int32_t, kSineSize> MakeSineTable() {
    constexpr std::int64_t kHalfPi = 1686629713; // pi / 2 in Q30
    std::array<std::int32_t, kSineSize> table{};
    const int quarter = kSineSize / 4;
    for (int i = 0; i <= quarter; ++i) {
        const std::int64_t x = kHalfPi * i / quarter;
        const std::int64_t x2 = x * x / kOne;
        std::int64_t term = x;
        std::int64_t sum = x;
        for (int k = 1; k <= 7; ++k) {
            term = -term * x2 / kOne / ((2 * k) * (2 * k + 1));
            sum += term;
        }
        const auto value = static_cast<std::int32_t>((sum + (1 << 14)) >> 15);
        table[static_cast<std::size_t>(i)] = value;
        table[static_cast<std::size_t>(kSineSize / 2 - i)] = value;
    }
    for (int i = 1; i < kSineSize / 2; ++i) {
        table[static_cast<std::size_t>(kSineSize / 2 + i)] = -table[static_cast<std::size_t>(i)];
    }
    return table;
}

const std::array<std::int32_t, kSineSize>& Sine() {
    static const std::array<std::int32_t, kSineSize> table = MakeSineTable();
    return table;
}

std::int32_t SineAt(std::uint32_t phase) {
    return Sine()[phase % kSineSize];
}

// A fixed-seed linear congruential generator: noise that is the same on every build.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    // -32768 .. 32767
    std::int32_t Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<std::int32_t>(state_ >> 16) - 32768;
    }

private:
    std::uint32_t state_;
};

std::int32_t MulQ16(std::int32_t value, std::int32_t factor) {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(value) * factor >> 16);
}

std::int32_t MulQ15(std::int32_t value, std::int32_t factor) {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(value) * factor >> 15);
}

// Scales so the loudest value becomes `peak` (of 127) and converts to signed bytes.
std::vector<std::int8_t> ToBytes(const std::vector<std::int32_t>& values, int peak) {
    std::int32_t loudest = 1;
    for (std::int32_t value : values) {
        loudest = std::max(loudest, value < 0 ? -value : value);
    }
    std::vector<std::int8_t> bytes;
    bytes.reserve(values.size() + 1);
    for (std::int32_t value : values) {
        const std::int64_t scaled = static_cast<std::int64_t>(value) * peak;
        const std::int64_t rounded =
            (scaled + (scaled >= 0 ? loudest / 2 : -loudest / 2)) / loudest;
        bytes.push_back(static_cast<std::int8_t>(std::clamp<std::int64_t>(rounded, -128, 127)));
    }
    if (bytes.size() % 2 != 0) {
        bytes.push_back(0);
    }
    return bytes;
}

// One-shot samples start with a silent word, where ProTracker parks a voice that has finished.
void SilenceFirstWord(std::vector<std::int8_t>& bytes) {
    bytes[0] = 0;
    bytes[1] = 0;
}

// Fades the last `count` values linearly to zero, so a one-shot ends without a click.
void FadeTail(std::vector<std::int32_t>& values, int count) {
    const int size = static_cast<int>(values.size());
    for (int i = 0; i < count && i < size; ++i) {
        auto& value = values[static_cast<std::size_t>(size - 1 - i)];
        value = static_cast<std::int32_t>(static_cast<std::int64_t>(value) * i / count);
    }
}

// A tone made of harmonics 1..weights.size(); harmonic n is weighted weights[n-1] times
// brightness^(n-1). Brightness and loudness move from their start towards their end by
// `ease` (Q16) each cycle. With `sustainLoop` the last cycle is the loop; without, the last
// quarter fades out.
struct ToneShape {
    int cycleLength;          // bytes per cycle: 32 or 64
    int cycles;               // cycles before the loop (or in all, without a loop)
    std::vector<int> weights; // Q15
    std::int32_t brightStart; // Q15
    std::int32_t brightEnd;   // Q15
    std::int32_t loudStart;   // Q15
    std::int32_t loudEnd;     // Q15
    std::int32_t ease;        // Q16, per cycle
    bool sustainLoop;
    int peak; // of 127
};

Sample MakeTone(const char* name, std::uint8_t volume, const ToneShape& shape) {
    std::vector<std::int32_t> values;
    std::int32_t brightGap = shape.brightStart - shape.brightEnd;
    std::int32_t loudGap = shape.loudStart - shape.loudEnd;
    const int total = shape.cycles + (shape.sustainLoop ? 1 : 0);
    for (int cycle = 0; cycle < total; ++cycle) {
        const bool last = shape.sustainLoop && cycle == shape.cycles;
        const std::int32_t bright = shape.brightEnd + (last ? 0 : brightGap);
        const std::int32_t loud = shape.loudEnd + (last ? 0 : loudGap);
        std::vector<std::int32_t> harmonicWeights;
        std::int32_t power = 1 << 15;
        for (int weight : shape.weights) {
            harmonicWeights.push_back(MulQ15(weight, power));
            power = MulQ15(power, bright);
        }
        for (int i = 0; i < shape.cycleLength; ++i) {
            std::int64_t sum = 0;
            for (std::size_t h = 0; h < harmonicWeights.size(); ++h) {
                const auto phase = static_cast<std::uint32_t>((static_cast<int>(h) + 1) * i *
                                                              (kSineSize / shape.cycleLength));
                sum += static_cast<std::int64_t>(harmonicWeights[h]) * SineAt(phase);
            }
            values.push_back(MulQ15(static_cast<std::int32_t>(sum >> 15), loud));
        }
        brightGap = MulQ16(brightGap, shape.ease);
        loudGap = MulQ16(loudGap, shape.ease);
    }
    if (!shape.sustainLoop) {
        FadeTail(values, static_cast<int>(values.size()) / 4);
    }
    Sample sample;
    sample.name = name;
    sample.volume = volume;
    sample.data = ToBytes(values, shape.peak);
    if (shape.sustainLoop) {
        sample.loopStart = static_cast<std::uint32_t>(shape.cycles * shape.cycleLength);
        sample.loopLength = static_cast<std::uint32_t>(shape.cycleLength);
    } else {
        SilenceFirstWord(sample.data);
    }
    return sample;
}

Sample MakeKick() {
    // At C-2 the sample plays at about 8287 bytes a second: 2048 bytes are a quarter second.
    constexpr int kLength = 2048;
    std::vector<std::int32_t> values;
    std::int64_t phase = 0;                      // Q16 table steps
    std::int32_t sweep = 1 << 16;                // Q16, falls towards 0
    std::int32_t loud = 1 << 16;                 // Q16
    constexpr std::int64_t kLowStep = 364414;    // 45 Hz in table steps per byte, Q16
    constexpr std::int64_t kSweepStep = 1052752; // a further 130 Hz at the start
    Noise click(0x6b1c4e21u);
    for (int i = 0; i < kLength; ++i) {
        phase += kLowStep + kSweepStep * sweep / (1 << 16);
        std::int32_t value = MulQ16(SineAt(static_cast<std::uint32_t>(phase >> 16)), loud);
        if (i < 24) {
            value += MulQ16(click.Next() / 3, (24 - i) * 65536 / 24);
        }
        values.push_back(value);
        sweep = MulQ16(sweep, 65260); // pitch falls with a time constant of about 29 ms
        loud = MulQ16(loud, 65468);   // loudness with about 115 ms
    }
    FadeTail(values, 256);
    Sample sample{"kick", ToBytes(values, 124), 64, 0, 0};
    SilenceFirstWord(sample.data);
    return sample;
}

Sample MakeSnare() {
    constexpr int kLength = 2560; // about 0.3 s at C-2
    std::vector<std::int32_t> values;
    Noise noise(0x51a7e5u);
    std::int32_t previous = 0;
    std::int32_t toneLoud = 1 << 16;
    std::int32_t noiseLoud = 1 << 16;
    std::int64_t phase = 0;
    constexpr std::int64_t kToneStep = 1498146; // 185 Hz, Q16 table steps per byte
    for (int i = 0; i < kLength; ++i) {
        const std::int32_t white = noise.Next();
        // A first difference leans the noise towards the highs, like the rattle of snares.
        const std::int32_t rattle = (white - previous) / 2;
        previous = white;
        phase += kToneStep;
        const std::int32_t tone = SineAt(static_cast<std::uint32_t>(phase >> 16));
        values.push_back(MulQ16(tone, toneLoud) / 2 + MulQ16(rattle, noiseLoud) * 4 / 5);
        toneLoud = MulQ16(toneLoud, 65378);   // about 50 ms
        noiseLoud = MulQ16(noiseLoud, 65448); // about 95 ms
    }
    FadeTail(values, 384);
    Sample sample{"snare", ToBytes(values, 120), 58, 0, 0};
    SilenceFirstWord(sample.data);
    return sample;
}

Sample MakeHiHat() {
    constexpr int kLength = 1024; // about 62 ms at C-3
    std::vector<std::int32_t> values;
    Noise noise(0x4a7c0ffu);
    std::int32_t previous = 0;
    std::int32_t previousEdge = 0;
    std::int32_t loud = 1 << 16;
    for (int i = 0; i < kLength; ++i) {
        const std::int32_t white = noise.Next();
        const std::int32_t edge = white - previous; // two differences: only the hiss is left
        values.push_back(MulQ16((edge - previousEdge) / 4, loud));
        previous = white;
        previousEdge = edge;
        loud = MulQ16(loud, 65380); // about 25 ms at 16.6 kHz
    }
    FadeTail(values, 128);
    Sample sample{"hihat", ToBytes(values, 110), 34, 0, 0};
    SilenceFirstWord(sample.data);
    return sample;
}

} // namespace

std::vector<Sample> SynthesiseInstruments() {
    std::vector<Sample> samples;
    // Saw harmonics 1/n, dulling from bright to round over the first tenth of a second.
    samples.push_back(MakeTone("bass", 32,
                               {64,
                                32,
                                {32767, 16384, 10923, 8192, 6554, 5461, 4681, 4096, 3641, 3277},
                                30000,
                                17000,
                                32767,
                                24000,
                                60000,
                                true,
                                124}));
    samples.push_back(MakeTone("lead", 40,
                               {32,
                                120,
                                {32767, 15000, 14000, 6000, 7000, 2500, 3000, 1000},
                                32767,
                                26000,
                                32767,
                                26000,
                                64200,
                                true,
                                120}));
    // Odd harmonics only: square-like, fading to a third so repeated chords pulse.
    samples.push_back(MakeTone("chord", 26,
                               {32,
                                120,
                                {32767, 0, 10923, 0, 6554, 0, 4681},
                                30000,
                                18000,
                                32767,
                                11000,
                                63600,
                                true,
                                118}));
    samples.push_back(MakeKick());
    samples.push_back(MakeSnare());
    samples.push_back(MakeHiHat());
    // Fundamental, a strong third and fourth harmonic: a soft bell that rings for a second.
    samples.push_back(MakeTone(
        "bell", 44,
        {32, 512, {32767, 3000, 9000, 6000, 0, 2000}, 32767, 8000, 32767, 0, 65300, false, 120}));
    return samples;
}

} // namespace modfile
