/*
 * Spawns a program with its output streams redirected to files, waits for it, then reads those
 * files back into a ToolRun. Because the output goes to files and not pipes, the child cannot
 * block on a full pipe while the parent is in whileRunning or waitpid, and nothing has to be read
 * concurrently.
 */
#include "tool_runner.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// mkstemp creates the file as well as the name; the descriptor is closed but the empty file stays,
// to be opened by the child and removed by RunTool.
std::string TemporaryCapturePath() {
    char name[] = "/tmp/vornix-tool-run-XXXXXX";
    const int descriptor = mkstemp(name);
    if (descriptor < 0) {
        throw std::runtime_error("mkstemp failed");
    }
    close(descriptor);
    return name;
}

} // namespace

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string ReadFileBytes(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

ToolRun RunTool(const std::string& program, const std::vector<std::string>& arguments,
                const std::string& stdoutPath, const std::function<void(pid_t)>& whileRunning) {
    const std::string outPath = stdoutPath.empty() ? TemporaryCapturePath() : stdoutPath;
    const std::string errPath = TemporaryCapturePath();

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Without O_CREAT the file must already exist: the temporary one does, and a caller's
    // stdoutPath has to.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_TRUNC,
                                     0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_TRUNC,
                                     0);
    // The program starts with the signal dispositions a user's shell gives it, whatever the
    // test runner ignores.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        sigaddset(&defaults, signalNumber);
    }
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    const int spawned =
        posix_spawnp(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);

    ToolRun run;
    if (spawned == 0) {
        if (whileRunning) {
            whileRunning(child);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // An exit with code 3 gives exitStatus 3 and endingSignal 0; death by SIGTERM gives -1 and
        // 15.
        run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.endingSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    if (stdoutPath.empty()) {
        run.standardOutput = ReadFileBytes(outPath);
        std::remove(outPath.c_str());
    }
    run.standardError = ReadFileBytes(errPath);
    std::remove(errPath.c_str());
    // Thrown only after the temporary files are removed, so a failed start leaves none behind.
    if (spawned != 0) {
        throw std::runtime_error("cannot start " + program);
    }
    return run;
}
