// The file-system facts of the platform the program is built for. Each platform's folder
// (music/native/, music/win32/) defines them once; the start-up rules, the binding and the tests
// read them from here.
#pragma once

// Between a folder and a file name in a path.
extern const char pathSeparator;
// The plug-in's file name in the program's folder. The message for a plug-in that cannot be
// loaded names it: "Unable to load npmod32.dll".
extern const char playerLibraryFileName[];
