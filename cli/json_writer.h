#ifndef OVANTA_CLI_JSON_WRITER_H_
#define OVANTA_CLI_JSON_WRITER_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovanta::cli {

// Builds one JSON object on a single line, keys in insertion order.
class JsonObject {
public:
    JsonObject& add(std::string_view key, std::string_view text);
    JsonObject& add(std::string_view key, const char* text) {
        return add(key, std::string_view(text));
    }
    JsonObject& add(std::string_view key, long long number);
    JsonObject& add(std::string_view key, int number) {
        return add(key, static_cast<long long>(number));
    }
    JsonObject& add(std::string_view key, std::optional<int> number);  // null when absent
    JsonObject& add(std::string_view key, const std::vector<int>& numbers);
    JsonObject& add(std::string_view key, const std::vector<std::string>& texts);
    JsonObject& add_null(std::string_view key);
    std::string str() const { return "{" + body_ + "}"; }

private:
    void key(std::string_view name);
    std::string body_;
};

// `text` as a JSON string literal: valid UTF-8 passed through, each byte that
// is not part of a well-formed sequence replaced by U+FFFD, controls escaped.
std::string json_string(std::string_view text);

}  // namespace ovanta::cli

#endif  // OVANTA_CLI_JSON_WRITER_H_
