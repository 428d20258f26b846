#include "input/location_text.h"

#include <cstring>

bool AppendLocationPlace(char* text, const char* place) {
  const size_t textLength = std::strlen(text);
  const size_t placeLength = std::strlen(place);
  // The 3 counts both quotes and the blank, also when no blank is written.
  if (placeLength + textLength + 3 >= static_cast<size_t>(kLocationTextSize))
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
