#pragma once

// Runs one test of this binary in a fresh process, for what only a new process shows: the
// first task id, and exiting while library threads still run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace kvt::testing_support {

struct ChildResult {
  bool exited = false;
  int status = -1;
  std::string output;
};

/// Runs the disabled test `suite.name` alone in a child process and reports how it ended.
inline ChildResult runTestInChild(const std::string& suite, const std::string& name) {
  const std::string filter = "--gtest_filter=" + suite + "." + name;
  const std::string outputPath = "child-" + name + ".out";
  std::vector<std::string> args = {"/proc/self/exe", filter, "--gtest_also_run_disabled_tests"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  ChildResult result;
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return result;
  int status = 0;
  if (waitpid(child, &status, 0) != child) return result;
  result.exited = WIFEXITED(status);
  result.status = result.exited ? WEXITSTATUS(status) : -1;
  std::ifstream in(outputPath);
  std::stringstream content;
  content << in.rdbuf();
  result.output = content.str();
  return result;
}

}  // namespace kvt::testing_support
