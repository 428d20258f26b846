// kestrine-grep: the search of the window, from a terminal.

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "checked_output.h"
#include "grep_options.h"
#include "grep_request.h"
#include "kestrine_version.h"
#include "messages.h"
#include "platform/files.h"
#include "run/search_job.h"
#include "scan/search_run.h"
#include "span_search.h"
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

// message is in the terminal's character set.
int Refuse(const std::string& message) {
  std::fprintf(stderr, "kestrine-grep: %s\n", message.c_str());
  return 2;
}

// Prints text on standard output: 0, or 2 when it cannot be written.
int PrintText(const std::string& text) {
  CheckedOutput out(stdout);
  if (out.Write(text) && out.Flush())
    return 0;
  return Refuse(Say(Message::CannotWrite, !TerminalIsShiftJis()) +
                (out.error() != 0 ? std::string(": ") + std::strerror(out.error()) : ""));
}

// Whether the output is coloured: --color=always, or auto on a terminal
// that takes colours unless NO_COLOR is set (to anything but nothing).
bool UsesColors(const GrepOptions& options) {
  if (options.color != ColorChoice::Auto)
    return options.color == ColorChoice::Always;
  const char* const noColor = std::getenv("NO_COLOR");
  return (noColor == nullptr || *noColor == '\0') && StandardOutputTakesColors();
}

PrintSettings SettingsOf(const GrepOptions& options, bool convert) {
  PrintSettings settings;
  settings.format = options.format;
  settings.convert = convert;
  settings.utf8Terminal = TerminalIsUtf8();
  settings.withFileName = options.withFileName;
  settings.column = options.column;
  settings.onlyMatching = options.onlyMatching;
  settings.nullAfterName = options.nullAfterName;
  // The regular expressions' scan gives no spans of its matches to mark.
  settings.colors = options.format != HitFormat::Hits && options.format != HitFormat::Quiet &&
                    (options.mode & MODE_REGEX) == 0 && UsesColors(options);
  settings.binaryMessages = !options.binaryAsText && (options.mode & MODE_BINARY) == 0;
  settings.linesBefore = options.linesBefore;
  settings.linesAfter = options.linesAfter;
  settings.showEncoding = options.showEncoding;
  return settings;
}

// Whether the lines printed need the spans of the strings.
bool NeedsSpans(const PrintSettings& settings) {
  return settings.format == HitFormat::Grep &&
         (settings.colors || settings.onlyMatching || settings.column);
}

}  // namespace

int main(int argc, char** argv) {
  KeepFreedMemory();
  InitTerminal();
  ChooseJapaneseMessages(MessagesAreJapanese());
  CatchInterrupts();
  const bool toTerminal = !TerminalIsShiftJis();
  GrepOptions options;
  std::string error;
  if (!ParseGrepOptions(std::vector<std::string>(argv + 1, argv + argc), &options, &error))
    return Refuse(error + "\n" + Say(Message::TryHelp, toTerminal));
  if (options.help)
    return PrintText(Say(Message::Usage, toTerminal));
  if (options.version)
    return PrintText("kestrine-grep " KESTRINE_VERSION "\n");
  // No line may be selected: as grep, nothing is read.
  if (options.maxCount == 0)
    return 1;

  // No LOCATION reads standard input, when it is no terminal, as grep
  // does; but -r asks for the current folder, as does -P, whose scan reads
  // files only.
  if (options.locations.empty() && !options.recursiveGiven && (options.mode & MODE_REGEX) == 0 &&
      StandardInputIsSearchable())
    options.locations = {"-"};
  const bool convert = options.encoding == TextEncoding::Auto && toTerminal;
  SearchRequest request;
  if (!MakeGrepRequest(options, convert, &request, &error))
    return Refuse(error);

  PrintSettings settings = SettingsOf(options, convert);
  std::atomic<bool> selected{false};
  settings.selected = &selected;
  std::unique_ptr<SpanSearch> spans;
  if (NeedsSpans(settings)) {
    spans.reset(new SpanSearch(request));
    settings.spans = spans->search();
    if (settings.spans == nullptr)
      return Refuse(convert ? ShiftJisToTerminal(InChosenLanguage(kNoMemory))
                            : InChosenLanguage(kNoMemory));
  }

  SearchRun run;
  settings.run = &run;
  // Hits written to a file inside the tree would be searched and written again.
  FileIdentity output;
  if (ReadFileIdentity(StandardOutputHandle(), &output) == 0)
    run.SetExcludedFile(&output);
  TerminalFrontEnd frontEnd(run, settings);
  RunSearchJob(request, frontEnd, run);
  frontEnd.Finish();
  return frontEnd.ExitStatus();
}
