#pragma once
// The JSON body of a request: a record written as one compact JSON object by
// its `write(json::ObjectWriter&)`, or a generic JSON value written whole.

#include <string>
#include <type_traits>

#include "api/json.hpp"

namespace quarnel::api {

template <class Body>
std::string json_body(const Body& body) {
    std::string out;
    out.reserve(128);
    if constexpr (std::is_same_v<Body, json::JsonValue>) {
        json::write_value(out, body);
    } else {
        json::ObjectWriter writer(out);
        body.write(writer);
        writer.finish();
    }
    return out;
}

}  // namespace quarnel::api
