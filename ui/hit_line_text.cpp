/*
 * Cuts a hit's own line out of bytes that start at its preview offset, dropping CRs and turning
 * tabs into spaces.
 */
#include "hit_line_text.h"

#include "text/shift_jis.h"

void CutHitLine(const char* bytes, size_t count, int64_t lineNumber,
                char (&text)[kHitLineTextSize]) {
  size_t i = 0;
  for (int skipped = 0; skipped < HitLineIndex(lineNumber) && i < count; ++i)
    skipped += bytes[i] == '\n' ? 1 : 0;
  size_t length = 0;
  for (; i < count && bytes[i] != '\n' && bytes[i] != '\0'; ++i) {
    if (bytes[i] == '\r')
      continue;
    // A lead byte before a byte that cannot trail (a line end, say) stands alone.
    const bool lead = IsLeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < count &&
                      static_cast<unsigned char>(bytes[i + 1]) >= 0x40;
    // Room stays for the NUL: with 254 bytes held, a double-byte character ends the copy while a
    // single byte still fits.
    if (length + (lead ? 2 : 1) >= kHitLineTextSize)
      break;
    text[length++] = bytes[i] == '\t' ? ' ' : bytes[i];
    if (lead)
      text[length++] = bytes[++i];
  }
  text[length] = '\0';
}
