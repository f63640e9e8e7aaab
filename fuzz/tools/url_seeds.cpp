// Writes the cases of the URL conformance table (urltestdata.json) as seeds:
// each input alone into NO_BASE_DIR, and "<base>\0<input>" for each case with
// a base into WITH_BASE_DIR.

#include <cstdio>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

void write_seed(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: url_seeds urltestdata.json NO_BASE_DIR WITH_BASE_DIR\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const nlohmann::json cases = nlohmann::json::parse(in);
    int n = 0;
    for (const auto& item : cases) {
        if (!item.is_object() || !item.contains("input")) continue;
        const std::string input = item["input"].get<std::string>();
        const std::string name = "wpt-" + std::to_string(n++);
        write_seed(std::string(argv[2]) + "/" + name, input);
        if (item.contains("base") && item["base"].is_string()) {
            write_seed(std::string(argv[3]) + "/" + name, item["base"].get<std::string>() + '\0' + input);
        }
    }
    return 0;
}
