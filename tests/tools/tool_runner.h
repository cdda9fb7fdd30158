// Runs a program as a user would, and collects what it printed and how it ended.
#pragma once

#include <string>
#include <vector>

struct ToolRun {
    int exitStatus = -1; // -1 when the program did not exit normally
    std::string standardOutput;
    std::string standardError;
};

// Standard output goes to stdoutPath when it is given (such as /dev/full), and is then not
// collected. The program is found on PATH when it holds no slash.
ToolRun RunTool(const std::string& program, const std::vector<std::string>& arguments,
                const std::string& stdoutPath = {});

std::string ReadFileBytes(const std::string& path);
