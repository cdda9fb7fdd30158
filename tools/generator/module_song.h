// "vobbel", the demo's tune: intro, a main theme in A minor with its answer, a variation, a
// break with a bell and a drum build-up, the theme again, then a jump back to the theme.
#pragma once

#include "module_format.h"

namespace modfile {

// The whole module: patterns, order list and the synthesised instruments.
Module ComposeVobbel();

} // namespace modfile
