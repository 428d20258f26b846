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
#include "kestrine_version.h"
#include "input/location_text.h"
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

// The text of a field in Shift-JIS: converted from the terminal's character
// set when convert is set, and refused when it cannot be converted or does
// not fit the field.
bool ToFieldText(const std::string& argument, bool convert, const char* what, int capacity,
                 std::string* field) {
  if (!convert) {
    *field = argument;
  } else if (!TerminalToShiftJis(argument, field)) {
    Refuse(std::string(what) + " cannot be converted to Shift-JIS");
    return false;
  }
  if (field->size() >= static_cast<size_t>(capacity) || field->find('\0') != std::string::npos) {
    Refuse(std::string(what) + " is longer than " + std::to_string(capacity - 1) + " bytes");
    return false;
  }
  return true;
}

// The location field: each place in double quotes, one blank between, in
// Shift-JIS like the paths of the engine.
bool ComposeLocations(const std::vector<std::string>& places, bool convert,
                      char (&text)[kLocationTextSize]) {
  text[0] = '\0';
  for (const std::string& argument : places) {
    // A quote would end the place early when the field is split again.
    if (argument.find('"') != std::string::npos) {
      Refuse("a LOCATION cannot contain a double quote: " + argument);
      return false;
    }
    std::string place = argument;
    if (convert && !TerminalToShiftJis(argument, &place)) {
      Refuse("a LOCATION cannot be converted to Shift-JIS: " + argument);
      return false;
    }
    if (!AppendLocationPlace(text, place.c_str())) {
      Refuse(convert ? ShiftJisToTerminal(kTooManyPlaces) : kTooManyPlaces);
      return false;
    }
  }
  return true;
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
  std::string strings, types;
  char locationText[kLocationTextSize];
  if (!ToFieldText(options.strings, convert, "STRINGS", kStringTextSize, &strings) ||
      !ToFieldText(options.types, convert, "--types", kFileTypeTextSize, &types))
    return 2;
  const std::vector<std::string> places =
      options.locations.empty() ? std::vector<std::string>{"."} : options.locations;
  if (!ComposeLocations(places, convert, locationText))
    return 2;

  // Hits written to a file inside the tree would be searched and written again.
  SearchRun run;
  FileIdentity output;
  if (ReadFileIdentity(StandardOutputHandle(), &output) == 0)
    run.SetExcludedFile(&output);
  TerminalFrontEnd frontEnd(run, options, locationText, strings, types, convert);
  RunSearchJob(frontEnd, run);
  frontEnd.Finish();
  return frontEnd.ExitStatus();
}
