// The instruments of vobbel.mod, synthesised with integer arithmetic only, so every compiler
// and every floating-point unit gives the same bytes.
#pragma once

#include <vector>

#include "module_format.h"

namespace modfile {

// Sample numbers as the patterns use them (slot 1 is the first sample).
enum Instrument : std::uint8_t {
    kBass = 1,  // plucked saw, loops on its sustain; one cycle is 64 bytes
    kLead = 2,  // hollow square-saw blend, loops; 32-byte cycle
    kChord = 3, // soft square that decays to a quiet sustain, for arpeggios; 32-byte cycle
    kKick = 4,  // falling sine thump, one shot, meant for C-2
    kSnare = 5, // noise and a short tone, one shot, meant for C-2
    kHiHat = 6, // bright noise tick, one shot, meant for C-3
    kBell = 7,  // decaying bell tone for the break, one shot; 32-byte cycle
};

// The seven instruments in slot order.
std::vector<Sample> SynthesiseInstruments();

} // namespace modfile
