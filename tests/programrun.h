#pragma once
// Starts a program from the tests without a shell: each argument goes to it as it is.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace gm::test {

struct Program {
    Program(std::vector<std::string> argv, std::vector<std::string> env = {}, std::filesystem::path out = {},
            std::filesystem::path err = {})
        : argv(std::move(argv)), env(std::move(env)), out(std::move(out)), err(std::move(err)) {}
    std::vector<std::string> argv;   // argv[0]: a path, or a name looked up in PATH
    std::vector<std::string> env;    // NAME=VALUE over this process's environment; NAME unsets it
    std::filesystem::path out;       // standard output, made anew; empty: /dev/null
    std::filesystem::path err;       // standard error, made anew; empty: with the output
};

// Runs `p` to its end; its exit status, -1 when it did not start or was killed.
int runProgram(const Program& p);
// The same with what it wrote in `text`: the file `out`, or with no `out` its standard
// output and error.
int runProgram(const Program& p, std::string& text);

}  // namespace gm::test
