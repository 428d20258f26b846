// The append rule of the location field: the places of the input are
// appended to an exact 2048-byte heap buffer until one is refused. Each append either leaves the
// text unchanged or adds exactly a blank (when the text was not empty) and
// the place in double quotes, never past 2047 bytes; and the text, split as
// the search job splits it, gives back the places.

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "input/location_text.h"
#include "text/shift_jis.h"
#include "input/tokenizer.h"

namespace {

// A place as a file system would give it: no NUL, no double quote (which no
// file name holds), and no lead byte left without its trail byte.
std::string AsPlace(const std::string& bytes) {
  std::string place;
  for (char byte : UpToNul(bytes))
    if (byte != '"')
      place.push_back(byte);
  bool trail = false;
  bool endsInLead = false;
  for (char byte : place) {
    endsInLead = !trail && IsLeadByte(static_cast<unsigned char>(byte));
    trail = endsInLead;
  }
  if (endsInLead)
    place.pop_back();
  return place;
}

void CheckReadBack(const char* text, const std::vector<std::string>& places) {
  std::string copy = text;
  int count = 0;
  char** tokens = nullptr;
  FUZZ_CHECK(TokenizeField(kTokenizePaths, copy.data(), &count, &tokens) == 0);
  FUZZ_CHECK(static_cast<size_t>(count) == places.size());
  for (int i = 0; i < count; ++i)
    FUZZ_CHECK(places[i] == tokens[i]);
  std::free(tokens);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  char* text = static_cast<char*>(std::malloc(kLocationTextSize));
  text[0] = '\0';
  std::vector<std::string> places;
  while (!input.AtEnd()) {
    const std::string place = AsPlace(input.Piece(1100));
    const std::string before = text;
    const bool appended = AppendLocationPlace(text, place.c_str());
    const size_t added = (before.empty() ? 0 : 1) + place.size() + 2;
    FUZZ_CHECK(appended == (before.size() + place.size() + 3 < kLocationTextSize));
    if (!appended) {
      FUZZ_CHECK(before == text);
      break;
    }
    FUZZ_CHECK(std::strlen(text) == before.size() + added);
    FUZZ_CHECK(std::strlen(text) < kLocationTextSize);
    FUZZ_CHECK((before.empty() ? "" : before + " ") + "\"" + place + "\"" == text);
    places.push_back(place);
  }
  CheckReadBack(text, places);
  std::free(text);
  return 0;
}
