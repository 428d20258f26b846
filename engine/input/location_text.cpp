/*
 * Builds the quoted list of places for the location field, or only counts its length; both ways
 * use one fit test, so equal lengths get the same answer.
 */
#include "input/location_text.h"

#include <cstring>

namespace {

// The 3 counts both quotes and the blank, also when no blank is written.
bool PlaceFits(size_t textLength, size_t placeLength) {
  return placeLength + textLength + 3 < static_cast<size_t>(kLocationTextSize);
}

}  // namespace

bool AppendLocationPlace(char* text, const char* place) {
  const size_t textLength = std::strlen(text);
  const size_t placeLength = std::strlen(place);
  if (!PlaceFits(textLength, placeLength))
    return false;
  char* end = text + textLength;
  if (textLength != 0)
    *end++ = ' ';
  *end++ = '"';
  std::memcpy(end, place, placeLength);
  end += placeLength;
  *end++ = '"';
  *end = '\0';
  return true;
}

// A place of 5 bytes takes a length of 0 to 7, and 7 to 15.
bool AddLocationPlaceLength(size_t* textLength, size_t placeLength) {
  if (!PlaceFits(*textLength, placeLength))
    return false;
  *textLength += (*textLength != 0 ? 1 : 0) + placeLength + 2;
  return true;
}
