/*
 * Starts one separate program per URL and collects its exit status later, so Open itself does not
 * wait for the result. Open spawns the child and records it in children_; Reap asks waitpid about
 * each record and drops those that have ended. Since Open begins with a Reap, ended children do
 * not pile up as zombies while URLs keep being opened.
 */
#include "engine/backends/posix/SpawnUrlOpener.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/core/Log.h"

extern char** environ;

namespace eng {

SpawnUrlOpener::SpawnUrlOpener(std::string program) : program_(std::move(program)) {}

SpawnUrlOpener::~SpawnUrlOpener() {
    Reap(false);
}

bool SpawnUrlOpener::Open(std::string_view url) {
    Reap(false);
    // A view need not end in a null byte, so the URL is copied; argv also needs a writable
    // pointer.
    std::string arg(url);
    char* argv[] = {program_.data(), arg.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The opener gets default signal handling and an empty mask, whatever the game set.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    // An ignored signal stays ignored across exec, unlike a caught one, so these two are reset
    // explicitly.
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    // The error number is the return value; errno is not the place to look.
    int error = posix_spawnp(&pid, program_.c_str(), &actions, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        Log::Warning("Application.OpenURL: could not start '" + program_ + "' for '" + arg +
                     "': " + std::strerror(error));
        return false;
    }
    children_.push_back({int(pid), std::move(arg)});
    return true;
}

std::size_t SpawnUrlOpener::Reap(bool wait) {
    std::erase_if(children_, [&](const Child& child) {
        int status = 0;
        pid_t got;
        do {
            // Only WNOHANG can make this return 0.
            got = ::waitpid(pid_t(child.pid), &status, wait ? 0 : WNOHANG);
        } while (got < 0 && errno == EINTR);
        if (got == 0) return false;  // still running
        if (got > 0 && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            std::string how = WIFEXITED(status)
                                  ? "exit status " + std::to_string(WEXITSTATUS(status))
                                  : "killed by signal " + std::to_string(WTERMSIG(status));
            Log::Warning("Application.OpenURL: '" + program_ + "' could not open '" + child.url +
                         "' (" + how + ")");
        }
        // A failed waitpid also drops the record, since nothing is left to collect.
        return true;
    });
    return children_.size();
}

}  // namespace eng
