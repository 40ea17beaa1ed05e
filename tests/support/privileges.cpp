/*
 * Removes Linux capabilities by raw system calls and carries a child's text to its parent through
 * a pipe. The removal lasts as long as the process, so it belongs inside a check given to
 * run_in_child, which leaves the parent's own rights as they were.
 */
#include "tests/support/privileges.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace quorvela::testing {
void drop_file_override() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (syscall(SYS_capget, &header, data) != 0) return;
  const unsigned mask = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
  data[0].effective &= ~mask;
  data[0].permitted &= ~mask;
  (void)syscall(SYS_capset, &header, data);
}

std::optional<std::string> run_in_child(const std::function<std::string()>& check) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    close(pipe_ends[0]);
    const std::string report = check();
    (void)!write(pipe_ends[1], report.data(), report.size());
    _exit(0);
  }
  // While the parent holds a write end, read never reports the end and the loop below would hang.
  close(pipe_ends[1]);
  std::string report;
  char buffer[512];
  ssize_t n;
  while ((n = read(pipe_ends[0], buffer, sizeof buffer)) > 0) report.append(buffer, static_cast<std::size_t>(n));
  close(pipe_ends[0]);
  int status = 0;
  // Reaped only after the pipe is drained, since a child blocked on a full pipe could not exit.
  waitpid(child, &status, 0);
  return report;
}

}  // namespace quorvela::testing
