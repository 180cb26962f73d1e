#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace metro::testing {

// An executable of this build, by its path under the build folder ("app/metrocab").
inline std::filesystem::path BuiltProgram(const std::string& relative) {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / relative;
}

struct ProgramRun {
    int status = -1;  // the exit code, -1 when it did not exit normally
    std::string out, err;
};

inline std::string ShellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the program with the arguments (each quoted: no shell meaning) and collects its
// exit code, standard output and standard error.
inline ProgramRun RunProgram(const std::filesystem::path& program,
                             const std::vector<std::string>& args) {
    const std::filesystem::path err =
        std::filesystem::temp_directory_path() /
        ("metro_run_err_" + std::to_string(::getpid()) + "_" + program.filename().string());
    std::string cmd = ShellQuote(program.string());
    for (const std::string& a : args) cmd += " " + ShellQuote(a);
    cmd += " 2>" + ShellQuote(err.string());
    ProgramRun r;
    if (std::FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
        const int st = ::pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    std::ifstream in(err);
    std::ostringstream s;
    s << in.rdbuf();
    r.err = s.str();
    std::filesystem::remove(err);
    return r;
}

}  // namespace metro::testing
