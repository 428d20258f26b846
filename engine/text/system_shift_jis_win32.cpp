#include <windows.h>

#include "text/system_shift_jis.h"

// The system's code page 932, asked to fail where it would substitute:
// MB_ERR_INVALID_CHARS instead of the default character, and
// WC_NO_BEST_FIT_CHARS instead of a look-alike.

constexpr UINT kCodePage = 932;

bool DecodeSystemShiftJis(const unsigned char* bytes, int length, uint16_t* unit) {
  WCHAR units[2];
  if (MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(bytes),
                          length, units, 2) != 1)
    return false;
  *unit = units[0];
  return true;
}

int EncodeSystemShiftJis(uint16_t unit, unsigned char* bytes) {
  const WCHAR wide = unit;
  char converted[4];
  BOOL defaulted = FALSE;
  const int length = WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, &wide, 1, converted,
                                         sizeof converted, nullptr, &defaulted);
  if (defaulted || (length != 1 && length != 2))
    return 0;
  for (int k = 0; k < length; ++k)
    bytes[k] = static_cast<unsigned char>(converted[k]);
  return length;
}
