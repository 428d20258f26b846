// kestrine-grep: the search of the window, from a terminal.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "checked_output.h"
#include "grep_options.h"
#include "grep_request.h"
#include "kestrine_version.h"
#include "platform/files.h"
#include "run/search_job.h"
#include "scan/search_run.h"
#include "terminal.h"
#include "terminal_front_end.h"

namespace {

// The scanner threads print a file's hits into records of up to half a
// megabyte, which the walk's thread frees once it has written them. glibc
// would map such a record for itself, or give the top of its heap back,
// and unmap it again at the free: each time, every thread stops for the
// system to forget the pages (14 % of a search printing 460 000 hits on 15
// threads). A search is short, so what it frees stays for its next records.
void KeepFreedMemory() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}

int Refuse(const std::string& message) {
  std::fprintf(stderr, "kestrine-grep: %s\n", message.c_str());
  return 2;
}

// Prints text on standard output: 0, or 2 when it cannot be written.
int PrintText(const char* text) {
  CheckedOutput out(stdout);
  if (out.Write(text, std::strlen(text)) && out.Flush())
    return 0;
  return Refuse(std::string("cannot write to standard output") +
                (out.error() != 0 ? std::string(": ") + std::strerror(out.error()) : ""));
}

}  // namespace

int main(int argc, char** argv) {
  KeepFreedMemory();
  InitTerminal();
  CatchInterrupts();
  GrepOptions options;
  std::string error;
  if (!ParseGrepOptions(std::vector<std::string>(argv + 1, argv + argc), &options, &error))
    return Refuse(error + "\nTry 'kestrine-grep --help'.");
  if (options.help)
    return PrintText(kGrepUsage);
  if (options.version)
    return PrintText("kestrine-grep " KESTRINE_VERSION "\n");

  const bool convert = options.encoding == TextEncoding::Auto && !TerminalIsShiftJis();
  SearchRequest request;
  if (!MakeGrepRequest(options, convert, &request, &error))
    return Refuse(error);

  SearchRun run;
  // Hits written to a file inside the tree would be searched and written again.
  FileIdentity output;
  if (ReadFileIdentity(StandardOutputHandle(), &output) == 0)
    run.SetExcludedFile(&output);
  TerminalFrontEnd frontEnd(run, options, convert);
  RunSearchJob(request, frontEnd, run);
  frontEnd.Finish();
  return frontEnd.ExitStatus();
}
