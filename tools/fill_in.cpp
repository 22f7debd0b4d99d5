// Fills the program's own facts into the files that describe it to the
// desktop and the shell (menu entry, metadata, manual pages, completion), so
// that the photo types and template ids written there always come from the
// same place the programs take them from. Run by the build.
//
//   ovanta_fill_in TEMPLATE OUTPUT [NAME=VALUE...]
//
// Every @NAME@ in TEMPLATE is replaced: the NAMEs below from the code, the
// others from the arguments. A @NAME@ left unknown is an error, so a typo in
// a template fails the build instead of reaching a package.

#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "framing/frame_template.h"
#include "framing/photo_list.h"

namespace {

struct PhotoType {
    std::string_view extension;
    std::string_view media_type;
};

// The media type of each extension the photo list may accept. A new accepted
// extension must be added here, or the build says so.
constexpr PhotoType PHOTO_TYPES[] = {
    {".jpg", "image/jpeg"},  {".jpeg", "image/jpeg"}, {".png", "image/png"},
    {".heic", "image/heic"}, {".heif", "image/heif"}, {".hif", "image/heif"},
    {".avif", "image/avif"}, {".webp", "image/webp"}, {".tif", "image/tiff"},
    {".tiff", "image/tiff"},
};

std::string media_type_of(std::string_view extension) {
    for (const PhotoType& type : PHOTO_TYPES) {
        if (type.extension == extension) return std::string(type.media_type);
    }
    throw std::runtime_error("no media type is known for " + std::string(extension) +
                             "; add it to tools/fill_in.cpp");
}

// "a, b or c"; "a" alone; "a or b".
std::string spoken_list(const std::vector<std::string>& items, std::string_view last_joint) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += i + 1 == items.size() ? std::string(last_joint) : ", ";
        text += items[i];
    }
    return text;
}

// Each item bold in a manual page.
std::vector<std::string> roff_bold(const std::vector<std::string>& items) {
    std::vector<std::string> bold;
    for (const std::string& item : items) bold.push_back("\\fB" + item + "\\fR");
    return bold;
}

std::string joined(const std::vector<std::string>& items, std::string_view separator) {
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : std::string(separator)) + item;
    return text;
}

std::map<std::string, std::string> facts() {
    std::vector<std::string> extensions;   // with the dot
    std::vector<std::string> media_types;  // each once, in extension order
    for (const std::string_view extension : ovanta::SUPPORTED_EXTENSIONS) {
        extensions.emplace_back(extension);
        const std::string media_type = media_type_of(extension);
        if (std::find(media_types.begin(), media_types.end(), media_type) == media_types.end())
            media_types.push_back(media_type);
    }
    std::vector<std::string> bare_extensions;
    for (const std::string& extension : extensions) bare_extensions.push_back(extension.substr(1));
    std::vector<std::string> xml_types;
    for (const std::string& type : media_types)
        xml_types.push_back("    <mediatype>" + type + "</mediatype>");
    const std::vector<std::string> templates(ovanta::TEMPLATE_IDS.begin(),
                                             ovanta::TEMPLATE_IDS.end());
    return {
        {"PHOTO_MIME_TYPES", joined(media_types, ";") + ";"},
        {"PHOTO_MEDIA_TYPES_XML", joined(xml_types, "\n")},
        {"PHOTO_EXTENSIONS", joined(bare_extensions, " ")},
        {"PHOTO_EXTENSIONS_ROFF", spoken_list(roff_bold(extensions), " or ")},
        {"TEMPLATE_IDS", joined(templates, " ")},
        {"TEMPLATE_IDS_ROFF", spoken_list(roff_bold(templates), " and ")},
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: ovanta_fill_in TEMPLATE OUTPUT [NAME=VALUE...]\n";
        return 2;
    }
    try {
        std::map<std::string, std::string> values = facts();
        for (int i = 3; i < argc; ++i) {
            const std::string pair = argv[i];
            const std::size_t equals = pair.find('=');
            if (equals == std::string::npos) throw std::runtime_error("not NAME=VALUE: " + pair);
            values[pair.substr(0, equals)] = pair.substr(equals + 1);
        }
        std::ifstream in(argv[1], std::ios::binary);
        if (!in) throw std::runtime_error(std::string("cannot read ") + argv[1]);
        std::ostringstream text;
        text << in.rdbuf();
        const std::string source = text.str();

        static const std::regex placeholder("@([A-Z][A-Z0-9_]*)@");
        std::string filled;
        std::size_t copied = 0;
        for (auto it = std::sregex_iterator(source.begin(), source.end(), placeholder);
             it != std::sregex_iterator(); ++it) {
            const auto found = values.find((*it)[1].str());
            if (found == values.end()) {
                throw std::runtime_error(std::string(argv[1]) + ": nothing to fill in for " +
                                         it->str());
            }
            filled.append(source, copied, it->position() - copied);
            filled += found->second;
            copied = it->position() + it->length();
        }
        filled.append(source, copied);

        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out << filled;
        out.close();
        if (!out) throw std::runtime_error(std::string("cannot write ") + argv[2]);
    } catch (const std::exception& error) {
        std::cerr << "ovanta_fill_in: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
