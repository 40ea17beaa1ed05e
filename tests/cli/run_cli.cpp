/*
 * Starts the program at QUORVELA_CLI_PATH in a child process and gathers its standard error, its
 * exit status and, unless a file takes it, its standard output. The parent closes its write ends,
 * reads until both pipes end, and only then reaps the child.
 */
#include "tests/cli/run_cli.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace quorvela::testing {
namespace {

// Drains both pipes together, so a child that fills one of them cannot stall.
void drain(int out_fd, int err_fd, std::string& out, std::string& err) {
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&out, &err};
  int open_count = (out_fd >= 0) + (err_fd >= 0);
  char buffer[4096];
  while (open_count > 0) {
    // Poll ignores a negative descriptor, so a missing or finished pipe stays in the array as -1.
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (int i = 0; i < 2; ++i) {
      // Any event counts, not just POLLIN, because a closed pipe may report only POLLHUP.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
}

}  // namespace

CliRun run_cli(const std::vector<std::string>& arguments, const std::string& stdout_path) {
  CliRun run;
  int out_pipe[2] = {-1, -1};
  int err_pipe[2];
  if ((stdout_path.empty() && pipe(out_pipe) != 0) || pipe(err_pipe) != 0) return run;

  std::vector<char*> argv;
  std::string program = QUORVELA_CLI_PATH;
  argv.push_back(program.data());
  std::vector<std::string> copies = arguments;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);

  const pid_t child = fork();
  if (child < 0) return run;
  if (child == 0) {
    if (stdout_path.empty()) {
      dup2(out_pipe[1], STDOUT_FILENO);
    } else {
      const int fd = open(stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      // A child that cannot open the file or exec reports 127, not -1.
      if (fd < 0) _exit(127);
      dup2(fd, STDOUT_FILENO);
    }
    dup2(err_pipe[1], STDERR_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (stdout_path.empty()) close(out_pipe[1]);
  // While the parent held a write end, drain would never see end of file.
  close(err_pipe[1]);
  drain(out_pipe[0], err_pipe[0], run.out, run.err);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace quorvela::testing
