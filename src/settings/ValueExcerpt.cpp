/*
 * Quotes a value for a message: 60 characters stay whole, 61 become the first 57 plus the
 * ellipsis.
 */
#include "settings/ValueExcerpt.h"

namespace lumavant {

std::string QuotedExcerpt(std::string_view value) {
  constexpr std::string_view kEllipsis = "...";
  std::string quoted = "'";
  if (value.size() <= kExcerptLength)
    quoted.append(value);
  else
    quoted.append(value.substr(0, kExcerptLength - kEllipsis.size())).append(kEllipsis);
  quoted += '\'';
  return quoted;
}

}  // namespace lumavant
