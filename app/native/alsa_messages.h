// alsa-lib writes its own errors on stderr, a screenful of "ALSA lib ..." lines where there is
// no sound card, while SDL looks for a sound device through it. The program keeps them to
// itself: none at all, or with --verbose the first one in a line of the program's own.
#pragma once

// Before the sound device is opened. Does nothing where alsa-lib is not installed.
void QuietAlsaMessages(bool verbose);
