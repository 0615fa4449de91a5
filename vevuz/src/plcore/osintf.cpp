/*
 * Recognises absolute paths by a leading backslash or a letter followed by a colon.
 */
#include "vevuz/src/plcore/bafsys.h"

bool RwPathIsAbsolute(const char* name) {
  if (!name) return false;
  if (name[0] == '\\') return true;
  bool letter = (name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z');
  return letter && name[1] == ':';
}
