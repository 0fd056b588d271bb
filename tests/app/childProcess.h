// A program started in the background for the show's tests, stopped when the object goes.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fennic::test {

// A program started in the background, stopped (by its own id) when the object goes.
class Child {
public:
    // What the program prints goes to `output` (a file path), or nowhere when it is empty.
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& output = {})
    {
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        std::vector<std::string> environment(env);
        for (char** entry = environ; *entry; ++entry) {
            std::string text = *entry;
            bool replaced = false;
            for (const std::string& own : env)
                replaced = replaced || text.substr(0, text.find('=')) == own.substr(0, own.find('='));
            if (!replaced)
                environment.push_back(text);
        }
        std::vector<char*> envp;
        for (const std::string& entry : environment)
            envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const char* sink = output.empty() ? "/dev/null" : output.c_str();
        posix_spawn_file_actions_addopen(&actions, 1, sink, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawn(&m_pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child()
    {
        if (m_pid > 0 && !m_done) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    void Signal(int number) const
    {
        if (m_pid > 0 && !m_done)
            kill(m_pid, number);
    }
    // The exit code once the program has ended within the time, else -1 (still running).
    int WaitFor(std::chrono::milliseconds limit)
    {
        auto until = std::chrono::steady_clock::now() + limit;
        while (!m_done) {
            int status = 0;
            pid_t ended = waitpid(m_pid, &status, WNOHANG);
            if (ended == m_pid) {
                m_done = true;
                m_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            if (std::chrono::steady_clock::now() >= until)
                return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return m_code;
    }

private:
    pid_t m_pid = -1;
    bool m_done = false;
    int m_code = -1;
};

}  // namespace fennic::test
