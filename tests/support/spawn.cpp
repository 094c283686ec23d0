/*
 * Starts a program with posix_spawn from strings prepared in the parent. The environment is merged
 * first, then it and the arguments are turned into pointer arrays, and the folder change and
 * output redirections are queued as file actions that run in the child. Waiting for the child is
 * left to the caller.
 */
#include "support/spawn.h"

#include <fcntl.h>
#include <spawn.h>

#include <cstring>

extern char** environ;

namespace quicktest {

namespace {

std::string name_of(const char* entry) {
    const char* eq = std::strchr(entry, '=');
    return eq ? std::string(entry, size_t(eq - entry)) : std::string(entry);
}

// This process's environment with the setup's variables laid over it.
std::vector<std::string> environment_for(const spawn_setup& s) {
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) out.emplace_back(*e);
    auto find = [&](const std::string& name) {
        for (size_t k = 0; k < out.size(); ++k)
            if (name_of(out[k].c_str()) == name) return long(k);
        return -1L;
    };
    // Defaults go in before env, so with default A=1 and env A=2 the child sees A=2.
    for (const auto& kv : s.defaults)
        if (find(kv.first) < 0) out.push_back(kv.first + "=" + kv.second);
    for (const auto& kv : s.env) {
        const long k = find(kv.first);
        if (k >= 0) out[size_t(k)] = kv.first + "=" + kv.second;
        else out.push_back(kv.first + "=" + kv.second);
    }
    return out;
}

std::vector<char*> pointers_to(std::vector<std::string>& strings) {
    std::vector<char*> p;
    p.reserve(strings.size() + 1);
    // The pointers aim into the strings, so the vector must stay alive and unchanged until the
    // spawn is done.
    for (std::string& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

}  // namespace

pid_t spawn_program(const std::string& exe, const std::vector<std::string>& args, const spawn_setup& setup) {
    std::vector<std::string> env = environment_for(setup), argv_s = args;
    std::vector<char*> envp = pointers_to(env), argv = pointers_to(argv_s);
    posix_spawn_file_actions_t acts;
    if (posix_spawn_file_actions_init(&acts) != 0) return -1;
    bool ok = true;
    // File actions run in the order they are added, so the folder change has to be queued before
    // the output files.
    if (!setup.folder.empty()) ok = ok && posix_spawn_file_actions_addchdir_np(&acts, setup.folder.c_str()) == 0;
    // Relative output paths are taken in the new working folder, as the copy's own files are.
    if (!setup.out.empty())
        ok = ok &&
             posix_spawn_file_actions_addopen(&acts, 1, setup.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644) == 0;
    if (!setup.err.empty())
        ok = ok &&
             posix_spawn_file_actions_addopen(&acts, 2, setup.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644) == 0;
    pid_t pid = -1;
    // posix_spawn reports failure by returning an error number, which is turned into a pid of -1
    // here.
    if (ok && posix_spawn(&pid, exe.c_str(), &acts, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&acts);
    return pid;
}

}  // namespace quicktest
