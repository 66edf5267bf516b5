// Runs programs that report their first paint (the CANTORA_EXIT_AT_FIRST_PAINT
// hook) interleaved, and prints the median and spread of the wall time from
// the start of the process to its first paint, and of its peak resident memory.
//
//   startup_bench RUNS PROGRAM...
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

long long nowNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

struct Run {
  double paintMs = -1;
  double rssMb = 0;
};

// One start of the program; the paint time is -1 when it reported none.
Run runOnce(const char* program) {
  int fds[2];
  if (pipe(fds) != 0) std::exit(2);
  const long long start = nowNs();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDERR_FILENO);
    close(fds[0]);
    close(fds[1]);
    setenv("CANTORA_EXIT_AT_FIRST_PAINT", "1", 1);
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
  close(fds[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  Run r;
  r.rssMb = usage.ru_maxrss / 1024.0;
  const auto at = out.find("first-paint ");
  if (at != std::string::npos) r.paintMs = (std::atoll(out.c_str() + at + 12) - start) / 1e6;
  if (r.paintMs < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    std::fprintf(stderr, "%s: no first paint or failed (status %d):\n%s\n", program, status, out.c_str());
  return r;
}

// The value at fraction q of the sorted values (linear between neighbours).
double quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  const double pos = q * double(v.size() - 1);
  const size_t lo = size_t(pos);
  const size_t hi = std::min(lo + 1, v.size() - 1);
  return v[lo] + (v[hi] - v[lo]) * (pos - double(lo));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s RUNS PROGRAM...\n", argv[0]);
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  const int programs = argc - 2;
  // One start each first: the page cache and the settings file of a first start.
  for (int p = 0; p < programs; ++p) runOnce(argv[2 + p]);
  std::vector<std::vector<double>> paint(static_cast<size_t>(programs)), rss(static_cast<size_t>(programs));
  for (int i = 0; i < runs; ++i)
    for (int p = 0; p < programs; ++p) {
      const Run r = runOnce(argv[2 + p]);
      if (r.paintMs < 0) return 1;
      paint[size_t(p)].push_back(r.paintMs);
      rss[size_t(p)].push_back(r.rssMb);
    }
  std::printf("%-28s %8s %8s %8s %15s %8s %15s %7s\n", "program", "median", "min", "max", "IQR", "RSS MB",
              "RSS min-max", "ratio");
  const double base = quantile(paint[0], 0.5);
  for (int p = 0; p < programs; ++p) {
    const auto& t = paint[size_t(p)];
    const auto& m = rss[size_t(p)];
    // The program's name with its folder's, which tells copies apart.
    const std::string path = argv[2 + p];
    const size_t last = path.rfind('/');
    const size_t folder = last == std::string::npos || last == 0 ? std::string::npos : path.rfind('/', last - 1);
    const std::string name = folder == std::string::npos ? path : path.substr(folder + 1);
    char iqr[32], rssRange[32];
    std::snprintf(iqr, sizeof iqr, "%.1f-%.1f", quantile(t, 0.25), quantile(t, 0.75));
    std::snprintf(rssRange, sizeof rssRange, "%.1f-%.1f", quantile(m, 0), quantile(m, 1));
    std::printf("%-28s %8.1f %8.1f %8.1f %15s %8.1f %15s %7.2f\n", name.c_str(), quantile(t, 0.5), quantile(t, 0),
                quantile(t, 1), iqr, quantile(m, 0.5), rssRange, quantile(t, 0.5) / base);
  }
  return 0;
}
