#pragma once

// The writers of a save-kill round, forked from one process that has loaded
// the libraries once: each child is a whole process of its own, killed on
// its own. The parent forks before any application object or thread exists,
// then reports on standard output, one line each:
//   "started <index> <pid>"   a writer forked,
//   "ended <index> signal <n>" or "ended <index> exit <n>"   how it ended,
// and ends with 0 once every writer has ended. A writer writes its own
// lines ("ready <index> ...") on the same output, each in one write.

#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace savekill {

// Runs writer(index, argument) in a child of its own for each argument.
inline int forkWriters(const std::vector<std::string>& arguments,
                       const std::function<int(int index, const std::string& argument)>& writer)
{
    const pid_t parent = ::getpid();
    std::map<pid_t, int> children;
    for (int index = 0; index < int(arguments.size()); ++index) {
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t pid = ::fork();
        if (pid < 0) {
            std::perror("fork");
            for (const auto& child : children)
                ::kill(child.first, SIGKILL);
            return 1;
        }
        if (pid == 0) {
            // A writer never outlives its parent (a test that gave up).
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent)
                ::_exit(1);
            std::fflush(stdout);
            ::_exit(writer(index, arguments.at(size_t(index))));
        }
        children.emplace(pid, index);
        std::printf("started %d %lld\n", index, static_cast<long long>(pid));
        std::fflush(stdout);
    }
    while (!children.empty()) {
        int status = 0;
        const pid_t pid = ::waitpid(-1, &status, 0);
        if (pid < 0)
            return 1;
        const auto child = children.find(pid);
        if (child == children.end())
            continue;
        if (WIFSIGNALED(status))
            std::printf("ended %d signal %d\n", child->second, WTERMSIG(status));
        else
            std::printf("ended %d exit %d\n", child->second, WEXITSTATUS(status));
        std::fflush(stdout);
        children.erase(child);
    }
    return 0;
}

} // namespace savekill
