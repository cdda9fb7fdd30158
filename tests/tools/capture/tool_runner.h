// Runs a program as a user would, and collects what it printed and how it ended.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

struct ToolRun {
    int exitStatus = -1;  // -1 when the program did not exit normally
    int endingSignal = 0; // the signal that ended it, if one did
    std::string standardOutput;
    std::string standardError;
};

// Standard output goes to stdoutPath when it is given (such as /dev/full), and is then not
// collected. The program is found on PATH when it holds no slash. whileRunning, when given, is
// called with the process id once the program has started, before it is waited for.
ToolRun RunTool(const std::string& program, const std::vector<std::string>& arguments,
                const std::string& stdoutPath = {},
                const std::function<void(pid_t)>& whileRunning = {});

std::string ReadFileBytes(const std::string& path);
