// The score of "vobbel". Speed 6 at 125 BPM: a row is 0.12 s, four rows a beat, sixteen a bar,
// and each pattern four bars (7.68 s). Fourteen orders play 107.5 s before the song goes back
// to its third order. Channels: drums (left), bass (right), lead (right), chords (left).
#include "module_song.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "module_samples.h"

namespace modfile {
namespace {

constexpr int kDrums = 0;
constexpr int kBassVoice = 1;
constexpr int kLeadVoice = 2;
constexpr int kChordVoice = 3;
constexpr int kBarRows = 16;

// The score is data; a slip in it (a bar that does not add up) stops the generator.
void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "vobbel score: %s\n", what);
        std::abort();
    }
}

int Note(const char* name) {
    const int note = ParseNote(name);
    Require(note >= 0, name);
    return note;
}

Cell& At(Pattern& pattern, int row, int channel) {
    Require(row >= 0 && row < kRows, "row outside the pattern");
    return pattern[static_cast<std::size_t>(row)][static_cast<std::size_t>(channel)];
}

void Strike(Pattern& pattern, int row, int channel, Instrument instrument, int note) {
    Cell& cell = At(pattern, row, channel);
    cell.sample = instrument;
    cell.period = NotePeriod(note);
}

void SetEffect(Pattern& pattern, int row, int channel, Effect effect, int param) {
    Cell& cell = At(pattern, row, channel);
    cell.effect = effect;
    cell.param = static_cast<std::uint8_t>(param);
}

// ---- Harmony --------------------------------------------------------------------------------

struct Chord {
    int root; // semitone above C, 0..11
    bool minor;
};

constexpr Chord kAm{9, true};
constexpr Chord kC{0, false};
constexpr Chord kDm{2, true};
constexpr Chord kE{4, false};
constexpr Chord kF{5, false};
constexpr Chord kG{7, false};

using Progression = std::initializer_list<Chord>; // one chord a bar, four bars

enum class BassStyle { kLong, kDrive, kOctaves };

// The bass sample sounds an octave below the others, so its notes sit in the first octave.
void PlaceBass(Pattern& pattern, Progression chords, BassStyle style) {
    int bar = 0;
    for (const Chord& chord : chords) {
        const int first = bar * kBarRows;
        const int root = chord.root;
        switch (style) {
        case BassStyle::kLong:
            Strike(pattern, first, kBassVoice, kBass, root);
            Strike(pattern, first + 10, kBassVoice, kBass, root + 7);
            break;
        case BassStyle::kDrive: {
            const int line[8] = {root, root, root + 12, root, root + 7, root, root + 12, root + 7};
            for (int step = 0; step < 8; ++step) {
                Strike(pattern, first + 2 * step, kBassVoice, kBass, line[step]);
            }
            break;
        }
        case BassStyle::kOctaves: {
            const int line[8] = {root,     root + 12, root, root + 12,
                                 root + 7, root + 12, root, root + 7};
            for (int step = 0; step < 8; ++step) {
                Strike(pattern, first + 2 * step, kBassVoice, kBass, line[step]);
            }
            break;
        }
        }
        ++bar;
    }
}

enum class ChordStyle { kHold, kPulse };

// The chord voice is one note whose arpeggio effect runs through the triad on every tick, so
// the effect has to stand on every row the chord sounds.
void PlaceChords(Pattern& pattern, Progression chords, ChordStyle style) {
    int bar = 0;
    for (const Chord& chord : chords) {
        const int first = bar * kBarRows;
        const int arpeggio = chord.minor ? 0x37 : 0x47;
        for (int row = 0; row < kBarRows; ++row) {
            SetEffect(pattern, first + row, kChordVoice, kArpeggio, arpeggio);
        }
        Strike(pattern, first, kChordVoice, kChord, chord.root);
        if (style == ChordStyle::kPulse) {
            // Dotted quarters: 3 + 3 + 2 beats of eighths against the straight drums.
            Strike(pattern, first + 6, kChordVoice, kChord, chord.root);
            Strike(pattern, first + 12, kChordVoice, kChord, chord.root);
        }
        ++bar;
    }
}

// ---- Melody ---------------------------------------------------------------------------------

enum Articulation { kPlain, kWavering, kFade };

struct Step {
    const char* note; // "A-2", or "---" for a rest
    int rows;
    Articulation articulation = kPlain;
};

// Writes steps from `row` on with one instrument and gives the row after the last step.
int PlaceMelody(Pattern& pattern, int row, Instrument instrument,
                std::initializer_list<Step> steps) {
    for (const Step& step : steps) {
        if (step.note[0] == '-') {
            SetEffect(pattern, row, kLeadVoice, kSetVolume, 0);
        } else {
            Strike(pattern, row, kLeadVoice, instrument, Note(step.note));
            // A long note gets a gentle vibrato after its attack, or fades away.
            for (int held = 2; held < step.rows; ++held) {
                if (step.articulation == kWavering) {
                    SetEffect(pattern, row + held, kLeadVoice, kVibrato, 0x43);
                } else if (step.articulation == kFade) {
                    SetEffect(pattern, row + held, kLeadVoice, kVolumeSlide, 0x01);
                }
            }
        }
        row += step.rows;
    }
    Require(row % kBarRows == 0, "a melody bar does not add up to 16 rows");
    return row;
}

// ---- Drums ----------------------------------------------------------------------------------

enum class Groove { kNone, kHats, kBeat, kFill, kIntroKick, kBuild, kRoll };

void Hit(Pattern& pattern, int row, Instrument drum, int volume = -1) {
    Strike(pattern, row, kDrums, drum, drum == kHiHat ? Note("C-3") : Note("C-2"));
    if (volume >= 0) {
        SetEffect(pattern, row, kDrums, kSetVolume, volume);
    }
}

void PlaceGroove(Pattern& pattern, int bar, Groove groove) {
    const int first = bar * kBarRows;
    switch (groove) {
    case Groove::kNone:
        break;
    case Groove::kHats:
        for (int row = 0; row < kBarRows; row += 2) {
            Hit(pattern, first + row, kHiHat, row % 4 == 0 ? 0x1c : 0x10);
        }
        break;
    case Groove::kBeat:
        Hit(pattern, first + 0, kKick);
        Hit(pattern, first + 2, kHiHat);
        Hit(pattern, first + 4, kSnare);
        Hit(pattern, first + 6, kHiHat);
        Hit(pattern, first + 8, kKick);
        Hit(pattern, first + 10, kKick, 0x30);
        Hit(pattern, first + 12, kSnare);
        Hit(pattern, first + 14, kHiHat);
        Hit(pattern, first + 15, kHiHat, 0x12);
        break;
    case Groove::kFill:
        Hit(pattern, first + 0, kKick);
        Hit(pattern, first + 2, kHiHat);
        Hit(pattern, first + 4, kSnare);
        Hit(pattern, first + 6, kKick);
        Hit(pattern, first + 8, kSnare, 0x20);
        Hit(pattern, first + 10, kSnare, 0x26);
        Hit(pattern, first + 12, kSnare, 0x2c);
        Hit(pattern, first + 13, kSnare, 0x1c);
        Hit(pattern, first + 14, kSnare, 0x2e);
        Hit(pattern, first + 15, kSnare, 0x32);
        break;
    case Groove::kIntroKick:
        for (int row = 0; row < kBarRows; row += 4) {
            Hit(pattern, first + row, kKick, 0x38);
            Hit(pattern, first + row + 2, kHiHat);
        }
        break;
    case Groove::kBuild:
        for (int row = 0; row < kBarRows; row += 4) {
            Hit(pattern, first + row, kKick);
            Hit(pattern, first + row + 2, row == 12 ? kSnare : kHiHat);
        }
        break;
    case Groove::kRoll:
        // Snare on every beat, then eighths, then every row, growing louder.
        for (int row = 0; row < 8; row += 2) {
            Hit(pattern, first + row, row % 4 == 0 ? kKick : kSnare, row % 4 == 0 ? -1 : 0x24);
        }
        for (int row = 8; row < kBarRows; ++row) {
            Hit(pattern, first + row, kSnare, 0x18 + (row - 8) * 4);
        }
        break;
    }
}

void PlaceGrooves(Pattern& pattern, std::initializer_list<Groove> bars) {
    int bar = 0;
    for (Groove groove : bars) {
        PlaceGroove(pattern, bar++, groove);
    }
}

// ---- The patterns ---------------------------------------------------------------------------

// Theme, first half: Am F C G.
int ThemeOpening(Pattern& p) {
    int row = 0;
    row = PlaceMelody(p, row, kLead,
                      {{"A-2", 2}, {"C-3", 2}, {"E-3", 4}, {"D-3", 2}, {"C-3", 2}, {"D-3", 4}});
    row = PlaceMelody(p, row, kLead, {{"C-3", 4}, {"A-2", 4}, {"F-2", 2}, {"A-2", 2}, {"C-3", 4}});
    row = PlaceMelody(p, row, kLead, {{"G-2", 2}, {"C-3", 2}, {"E-3", 4}, {"G-3", 4}, {"E-3", 4}});
    return PlaceMelody(p, row, kLead, {{"D-3", 8, kWavering}, {"B-2", 2}, {"G-2", 2}, {"B-2", 4}});
}

// The answer's first two bars, shared by its three endings: Am F.
int AnswerOpening(Pattern& p) {
    int row = 0;
    row = PlaceMelody(p, row, kLead, {{"E-3", 4}, {"A-3", 4}, {"G-3", 2}, {"E-3", 2}, {"C-3", 4}});
    return PlaceMelody(p, row, kLead, {{"F-3", 4}, {"E-3", 2}, {"C-3", 2}, {"A-2", 8, kWavering}});
}

Pattern Intro() {
    Pattern p{};
    SetEffect(p, 0, kDrums, kSetSpeed, 6);
    SetEffect(p, 0, kLeadVoice, kSetSpeed, 125); // a tempo (from 32 up), not a speed
    PlaceChords(p, {kAm, kF, kC, kG}, ChordStyle::kHold);
    PlaceBass(p, {kAm, kF, kC, kG}, BassStyle::kLong);
    PlaceGrooves(p, {Groove::kNone, Groove::kNone, Groove::kNone, Groove::kHats});
    return p;
}

Pattern IntroRise() {
    Pattern p{};
    PlaceChords(p, {kAm, kF, kC, kG}, ChordStyle::kPulse);
    PlaceBass(p, {kAm, kF, kC, kG}, BassStyle::kDrive);
    PlaceGrooves(p, {Groove::kHats, Groove::kHats, Groove::kHats, Groove::kIntroKick});
    PlaceMelody(p, 48, kLead, {{"---", 12}, {"G-2", 2}, {"B-2", 2}});
    return p;
}

Pattern Theme() {
    Pattern p{};
    PlaceChords(p, {kAm, kF, kC, kG}, ChordStyle::kPulse);
    PlaceBass(p, {kAm, kF, kC, kG}, BassStyle::kDrive);
    PlaceGrooves(p, {Groove::kBeat, Groove::kBeat, Groove::kBeat, Groove::kBeat});
    ThemeOpening(p);
    return p;
}

Pattern Answer() {
    Pattern p{};
    PlaceChords(p, {kAm, kF, kC, kG}, ChordStyle::kPulse);
    PlaceBass(p, {kAm, kF, kC, kG}, BassStyle::kDrive);
    PlaceGrooves(p, {Groove::kBeat, Groove::kBeat, Groove::kBeat, Groove::kFill});
    int row = AnswerOpening(p);
    row = PlaceMelody(p, row, kLead,
                      {{"G-2", 2}, {"A-2", 2}, {"C-3", 4}, {"E-3", 2}, {"D-3", 2}, {"C-3", 4}});
    PlaceMelody(p, row, kLead,
                {{"B-2", 4}, {"C-3", 2}, {"D-3", 2}, {"B-2", 6, kWavering}, {"---", 2}});
    return p;
}

// The answer turning to the dominant, E major, to lead into the variation (and, at the end of
// the song, back into the theme).
Pattern AnswerToDominant(bool jumpBack) {
    Pattern p{};
    PlaceChords(p, {kAm, kF, kG, kE}, ChordStyle::kPulse);
    PlaceBass(p, {kAm, kF, kG, kE}, BassStyle::kDrive);
    PlaceGrooves(p, {Groove::kBeat, Groove::kBeat, Groove::kBeat, Groove::kFill});
    int row = AnswerOpening(p);
    row = PlaceMelody(p, row, kLead, {{"B-2", 2}, {"C-3", 2}, {"D-3", 4}, {"G-3", 4}, {"F-3", 4}});
    PlaceMelody(p, row, kLead,
                {{"E-3", 8, kWavering}, {"D-3", 2}, {"C-3", 2}, {"B-2", 2}, {"G#2", 2}});
    if (jumpBack) {
        SetEffect(p, 63, kBassVoice, kPositionJump, 2);
    }
    return p;
}

Pattern Variation() {
    Pattern p{};
    PlaceChords(p, {kAm, kDm, kG, kC}, ChordStyle::kPulse);
    PlaceBass(p, {kAm, kDm, kG, kC}, BassStyle::kOctaves);
    PlaceGrooves(p, {Groove::kBeat, Groove::kBeat, Groove::kBeat, Groove::kBeat});
    int row = 0;
    row = PlaceMelody(p, row, kLead,
                      {{"E-3", 6, kWavering}, {"D-3", 2}, {"C-3", 4}, {"B-2", 2}, {"C-3", 2}});
    row = PlaceMelody(p, row, kLead,
                      {{"D-3", 6, kWavering}, {"A-2", 2}, {"F-3", 4}, {"E-3", 2}, {"D-3", 2}});
    row = PlaceMelody(p, row, kLead, {{"B-2", 4}, {"D-3", 4}, {"G-3", 6, kWavering}, {"F-3", 2}});
    PlaceMelody(p, row, kLead, {{"E-3", 8, kWavering}, {"G-2", 4}, {"C-3", 4}});
    return p;
}

Pattern VariationClose() {
    Pattern p{};
    PlaceChords(p, {kF, kG, kE, kAm}, ChordStyle::kPulse);
    PlaceBass(p, {kF, kG, kE, kAm}, BassStyle::kOctaves);
    PlaceGrooves(p, {Groove::kBeat, Groove::kBeat, Groove::kBeat, Groove::kFill});
    int row = 0;
    row = PlaceMelody(p, row, kLead, {{"A-3", 4}, {"G-3", 2}, {"F-3", 2}, {"C-3", 4}, {"F-3", 4}});
    row = PlaceMelody(p, row, kLead, {{"G-3", 6, kWavering}, {"F-3", 2}, {"D-3", 4}, {"B-2", 4}});
    row = PlaceMelody(p, row, kLead, {{"G#2", 4}, {"B-2", 4}, {"E-3", 4}, {"D-3", 4}});
    PlaceMelody(p, row, kLead, {{"C-3", 4}, {"A-2", 8, kFade}, {"---", 4}});
    return p;
}

// The break: the drums drop to hi-hats and a bell takes the tune.
Pattern Break() {
    Pattern p{};
    PlaceChords(p, {kF, kG, kAm, kAm}, ChordStyle::kHold);
    PlaceBass(p, {kF, kG, kAm, kAm}, BassStyle::kLong);
    PlaceGrooves(p, {Groove::kHats, Groove::kHats, Groove::kHats, Groove::kHats});
    int row = 0;
    row = PlaceMelody(p, row, kBell, {{"C-3", 4}, {"F-3", 4}, {"A-3", 8}});
    row = PlaceMelody(p, row, kBell, {{"B-2", 4}, {"D-3", 4}, {"G-3", 8}});
    row = PlaceMelody(p, row, kBell, {{"A-2", 4}, {"C-3", 4}, {"E-3", 4}, {"A-3", 4}});
    PlaceMelody(p, row, kBell, {{"G-3", 4}, {"E-3", 4}, {"C-3", 4}, {"E-3", 4}});
    return p;
}

// The build back into the theme: kick on every beat, then a snare roll over the dominant.
Pattern Build() {
    Pattern p{};
    PlaceChords(p, {kF, kG, kE, kE}, ChordStyle::kPulse);
    PlaceBass(p, {kF, kG, kE, kE}, BassStyle::kDrive);
    PlaceGrooves(p, {Groove::kBuild, Groove::kBuild, Groove::kBuild, Groove::kRoll});
    int row = 0;
    row = PlaceMelody(p, row, kBell, {{"A-2", 4}, {"C-3", 4}, {"F-3", 8}});
    row = PlaceMelody(p, row, kBell, {{"B-2", 4}, {"D-3", 4}, {"G-3", 8}});
    row = PlaceMelody(p, row, kLead, {{"G#2", 4}, {"B-2", 4}, {"E-3", 8, kWavering}});
    PlaceMelody(p, row, kLead, {{"D-3", 4}, {"E-3", 4}, {"G#2", 4}, {"B-2", 4}});
    return p;
}

} // namespace

Module ComposeVobbel() {
    Module module;
    module.title = "vobbel";
    module.samples = SynthesiseInstruments();
    module.patterns = {
        Intro(),                 // 0
        IntroRise(),             // 1
        Theme(),                 // 2
        Answer(),                // 3
        AnswerToDominant(false), // 4
        Variation(),             // 5
        VariationClose(),        // 6
        Break(),                 // 7
        Build(),                 // 8
        AnswerToDominant(true),  // 9
    };
    // intro | theme, answer, theme, turn | variation | break, build | theme, answer, theme, turn
    module.orders = {0, 1, 2, 3, 2, 4, 5, 6, 7, 8, 2, 3, 2, 9};
    return module;
}

} // namespace modfile
