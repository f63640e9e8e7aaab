#pragma once

#include <string>

namespace quarnel {

// "404 Not Found": the code and its canonical reason phrase (never the phrase
// the server sent), or "<unknown status code>" for a code without one.
std::string status_text(long code);

}  // namespace quarnel
