// A folder that cannot be listed, through the whole search. Root lists every
// folder whatever its rights, so under root the search runs in a child
// process that has become the user nobody.

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "access_log_entries.h"
#include "scan/access_log.h"
#include "fixture.h"
#include "recording_observer.h"
#include "scan/search_run.h"

namespace {

// What the search left: its hits' paths and the AccessLog, one text.
std::string Search(const std::string& location) {
  RecordingObserver observer;
  SearchRun run;
  RunSearchJob(RequestFor({location}, {"hit"}), observer, run);
  std::string outcome;
  for (const RecordedHit& hit : observer.hits)
    outcome += "hit:" + hit.fullPath + "\n";
  return outcome + "log:" + LogText(run.log);
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0)
      return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Runs the search in a child that is the user nobody; what it left, or an
// empty text when the child could not become nobody.
std::string SearchAsNobody(const std::string& location) {
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr)
    return "";
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0)
    return "";
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    const bool dropped = setgid(nobody->pw_gid) == 0 && setuid(nobody->pw_uid) == 0;
    _exit(dropped && WriteAll(pipeEnds[1], Search(location)) ? 0 : 1);
  }
  close(pipeEnds[1]);
  std::string outcome;
  char buffer[4096];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
    outcome.append(buffer, static_cast<size_t>(n));
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? outcome : "";
}

TEST(UnlistableFolder, IsLoggedOnceAndTheSearchGoesOn) {
  TempFolder folder;
  const std::string top = folder.WriteFile("top.txt", "hit\n");
  const std::string locked = folder.MakeFolder("locked");
  folder.WriteFile("locked/inner.txt", "hit\n");
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  const std::string expected = "hit:" + top + "\nlog:" + locked + "\r\n";
  if (geteuid() != 0) {
    EXPECT_EQ(Search(folder.path()), expected);
    return;
  }
  // nobody must reach the fixture; the folder itself stays closed.
  ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
  const std::string outcome = SearchAsNobody(folder.path());
  if (outcome.empty())
    GTEST_SKIP() << "running as root, and cannot run the search as the user nobody";
  EXPECT_EQ(outcome, expected);
}

}  // namespace
