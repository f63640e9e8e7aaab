#pragma once
// Which characters a reader cannot see in a quoted text, by Unicode general
// category (Unicode 15.0, the table in unprintable_ranges.inc).

namespace quarnel {

// True for controls (Cc), format characters (Cf), surrogates (Cs), private use
// (Co), unassigned code points (Cn), line and paragraph separators (Zl, Zp) and
// every space separator (Zs) but U+0020.
bool is_unprintable(char32_t c);

}  // namespace quarnel
