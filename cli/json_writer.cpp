/*
 * Builds single-line JSON text: json_string turns raw bytes into a quoted literal, and JsonObject
 * appends "key": value pairs to body_ through the private key() step, adding braces only when
 * str() is called. Each add overload returns the object, so calls chain and keys appear in call
 * order; a repeated key is written again, not replaced.
 */
#include "cli/json_writer.h"

#include <cstdio>

#include "core/strings.h"

namespace ovanta::cli {

std::string json_string(std::string_view raw) {
    // JSON is UTF-8: a name or caption that is not (a Latin-1 file name) gets
    // U+FFFD for each stray byte rather than making the whole line unreadable.
    const std::string text = valid_utf8(raw);
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

void JsonObject::key(std::string_view name) {
    // A comma goes before every pair but the first, judged by whether body_ already holds
    // anything.
    if (!body_.empty()) body_ += ", ";
    body_ += json_string(name) + ": ";
}

JsonObject& JsonObject::add(std::string_view name, std::string_view text) {
    key(name);
    body_ += json_string(text);
    return *this;
}

JsonObject& JsonObject::add(std::string_view name, long long number) {
    key(name);
    body_ += std::to_string(number);
    return *this;
}

JsonObject& JsonObject::add(std::string_view name, std::optional<int> number) {
    return number ? add(name, *number) : add_null(name);
}

// An empty vector gives [].
JsonObject& JsonObject::add(std::string_view name, const std::vector<int>& numbers) {
    key(name);
    body_ += "[";
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        body_ += (i ? ", " : "") + std::to_string(numbers[i]);
    }
    body_ += "]";
    return *this;
}

JsonObject& JsonObject::add(std::string_view name, const std::vector<std::string>& texts) {
    key(name);
    body_ += "[";
    for (std::size_t i = 0; i < texts.size(); ++i) body_ += (i ? ", " : "") + json_string(texts[i]);
    body_ += "]";
    return *this;
}

JsonObject& JsonObject::add_null(std::string_view name) {
    key(name);
    body_ += "null";
    return *this;
}

}  // namespace ovanta::cli
