// The framed file's EXIF patched in place: maker notes of the three offset
// conventions cameras use stay readable and byte for byte where they were,
// and only Orientation, the pixel size and the thumbnail change.

#include "metadata/exif_patch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "formats/photo_file.h"
#include "formats/tiff_directory.h"
#include "metadata/exif_data.h"
#include "tests/support/exiv2.h"
#include "tests/support/fixtures.h"

namespace ovanta {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t ASCII = 2, SHORT = 3, LONG = 4, UNDEFINED = 7;
constexpr std::uint16_t ORIENTATION = 274;
constexpr std::uint16_t MAKER_NOTE = 37500;

// ---------------------------------------------------------------------------
// A TIFF block laid out as cameras write it: IFD0 and its values, the Exif
// directory and its values (the maker note last among them), then IFD1 with
// a thumbnail at the very end. A value can be made from its own offset, as a
// maker note whose inner offsets count from the block's start must be.

struct Entry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    Bytes value;  // in the block's byte order
    std::function<Bytes(std::uint32_t at)> placed = {};
};

class TiffWriter {
public:
    explicit TiffWriter(bool little) : little_(little) {}

    Bytes u16(std::uint32_t v) const {
        return little_ ? Bytes{std::uint8_t(v), std::uint8_t(v >> 8)}
                       : Bytes{std::uint8_t(v >> 8), std::uint8_t(v)};
    }
    Bytes u32(std::uint32_t v) const {
        Bytes lo = u16(v & 0xFFFF), hi = u16(v >> 16);
        Bytes out = little_ ? lo : hi;
        const Bytes& rest = little_ ? hi : lo;
        out.insert(out.end(), rest.begin(), rest.end());
        return out;
    }
    Entry text(std::uint16_t tag, const std::string& value) const {
        Bytes bytes(value.begin(), value.end());
        bytes.push_back(0);
        return {tag, ASCII, static_cast<std::uint32_t>(bytes.size()), bytes};
    }
    Entry shorts(std::uint16_t tag, std::uint16_t value) const {
        return {tag, SHORT, 1, u16(value)};
    }
    Entry longs(std::uint16_t tag, std::uint32_t value) const { return {tag, LONG, 1, u32(value)}; }

    // IFD0 (with the Exif pointer added), the Exif directory, IFD1 with a
    // thumbnail of `thumbnail_size` bytes when that is not 0.
    Bytes build(std::vector<Entry> ifd0, std::vector<Entry> exif, std::size_t thumbnail_size) {
        out_ = little_ ? Bytes{'I', 'I', 42, 0} : Bytes{'M', 'M', 0, 42};
        append(u32(8));
        ifd0.push_back(longs(34665, 0));
        const std::size_t link = write(ifd0);
        const std::uint32_t exif_at = static_cast<std::uint32_t>(out_.size());
        patch(pointer_slot_, u32(exif_at));
        write(exif);
        if (thumbnail_size > 0) {
            const std::uint32_t ifd1 = static_cast<std::uint32_t>(out_.size());
            patch(link, u32(ifd1));
            const std::uint32_t thumbnail_at = ifd1 + 2 + 3 * 12 + 4;
            write({shorts(259, 6), longs(513, thumbnail_at),
                   longs(514, static_cast<std::uint32_t>(thumbnail_size))});
            for (std::size_t i = 0; i < thumbnail_size; ++i) out_.push_back(std::uint8_t(0xD8 + i));
        }
        return out_;
    }

private:
    void append(const Bytes& b) { out_.insert(out_.end(), b.begin(), b.end()); }
    void patch(std::size_t at, const Bytes& b) { std::copy(b.begin(), b.end(), out_.begin() + at); }

    // Writes a directory and its values; returns where its next link is.
    std::size_t write(std::vector<Entry> entries) {
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
        const std::size_t start = out_.size();
        append(u16(static_cast<std::uint32_t>(entries.size())));
        std::uint32_t data_at = static_cast<std::uint32_t>(start + 2 + entries.size() * 12 + 4);
        std::vector<std::pair<std::uint32_t, const Entry*>> later;
        for (const Entry& e : entries) {
            append(u16(e.tag));
            append(u16(e.type));
            const std::size_t size = e.placed ? e.placed(0).size() : e.value.size();
            append(u32(e.placed ? static_cast<std::uint32_t>(size) : e.count));
            if (e.tag == 34665) pointer_slot_ = out_.size();
            if (size <= 4) {
                Bytes inline_value = e.value;
                inline_value.resize(4, 0);
                append(inline_value);
            } else {
                append(u32(data_at));
                later.push_back({data_at, &e});
                data_at += static_cast<std::uint32_t>(size + size % 2);
            }
        }
        const std::size_t link = out_.size();
        append(u32(0));
        for (const auto& [at, e] : later) {
            const Bytes value = e->placed ? e->placed(at) : e->value;
            append(value);
            if (value.size() % 2 != 0) out_.push_back(0);
        }
        return link;
    }

    bool little_;
    Bytes out_;
    std::size_t pointer_slot_ = 0;
};

// A maker-note directory of two entries, an inline SHORT and an out-of-line
// text just after the directory. `ifd_at` is where the directory lies, counted
// from wherever the maker note's offsets count from.
Bytes maker_directory(const TiffWriter& w, std::uint32_t ifd_at, std::uint16_t short_tag,
                      std::uint16_t text_tag, const std::string& text) {
    Bytes out;
    const auto add = [&](const Bytes& b) { out.insert(out.end(), b.begin(), b.end()); };
    add(w.u16(2));
    add(w.u16(short_tag));
    add(w.u16(SHORT));
    add(w.u32(1));
    add(w.u16(3));
    add(w.u16(0));
    add(w.u16(text_tag));
    add(w.u16(ASCII));
    add(w.u32(static_cast<std::uint32_t>(text.size() + 1)));
    add(w.u32(ifd_at + 2 + 2 * 12 + 4));
    add(w.u32(0));
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
    return out;
}

struct MakerNoteCase {
    const char* name;
    bool little;  // byte order of the whole block
    const char* make;
    // The maker note placed at absolute offset `at`.
    std::function<Bytes(std::uint32_t at)> note;
};

// Canon: a bare directory whose offsets count from the start of the block
// (big-endian here, like the block).
Bytes canon_note(std::uint32_t at) {
    const TiffWriter w(false);
    return maker_directory(w, at, 0x0001, 0x0009, "Ovanta Tester Canon owner");
}

// Nikon type 3: "Nikon\0", a version, and a TIFF header of its own (big-endian
// here) from which its offsets count.
Bytes nikon_note(std::uint32_t) {
    const TiffWriter w(false);
    Bytes out = {'N', 'i', 'k', 'o', 'n', 0, 0x02, 0x10, 0x00, 0x00, 'M', 'M', 0, 42, 0, 0, 0, 8};
    const Bytes directory = maker_directory(w, 8, 0x0004, 0x0005, "FINE AUTO WHITE BALANCE");
    out.insert(out.end(), directory.begin(), directory.end());
    return out;
}

// Olympus (newer form): "OLYMPUS\0II", offsets counting from the note's
// start, in the block's byte order (a rewrite in the other order loses it).
Bytes olympus_note(std::uint32_t) {
    const TiffWriter w(true);
    Bytes out = {'O', 'L', 'Y', 'M', 'P', 'U', 'S', 0, 'I', 'I', 3, 0};
    const Bytes directory = maker_directory(w, 12, 0x0200, 0x0207, "OLYMPUS FIRMWARE 1.0");
    out.insert(out.end(), directory.begin(), directory.end());
    return out;
}

const MakerNoteCase MAKER_NOTES[] = {
    {"Canon, big-endian, offsets from the block's start", false, "Canon", canon_note},
    {"Nikon type 3, offsets from its own header", true, "NIKON CORPORATION", nikon_note},
    {"Olympus, offsets from the note", true, "OLYMPUS IMAGING CORP.", olympus_note},
};

Bytes camera_block(const MakerNoteCase& c, bool with_orientation, std::size_t thumbnail_size) {
    TiffWriter w(c.little);
    std::vector<Entry> ifd0 = {w.text(271, c.make),
                               w.text(272, "Test body with a long model name")};
    if (with_orientation) ifd0.push_back(w.shorts(ORIENTATION, 6));
    std::vector<Entry> exif = {w.shorts(40962, 4000), w.longs(40963, 3000),
                               w.text(36867, "2024:05:01 10:00:00")};
    Entry note{MAKER_NOTE, UNDEFINED, 0, {}, c.note};
    exif.push_back(note);
    return w.build(ifd0, exif, thumbnail_size);
}

std::map<std::string, std::string> exiv2_values(const Bytes& block) {
    Exiv2::ExifData data;
    Exiv2::ExifParser::decode(data, block.data(), static_cast<std::uint32_t>(block.size()));
    std::map<std::string, std::string> values;
    for (const Exiv2::Exifdatum& datum : data) values[datum.key()] = datum.value().toString();
    return values;
}

bool is_maker_note_key(const std::string& key) {
    for (const char* group : {"Exif.Canon", "Exif.Nikon3.", "Exif.Olympus2."}) {
        if (key.rfind(group, 0) == 0) return true;
    }
    return false;
}

// Where the maker note's bytes lie in `block`: its entry's offset and count.
std::pair<std::size_t, std::size_t> maker_note_span(const Bytes& block) {
    const bool little = block[0] == 'I';
    const auto u16 = [&](std::size_t at) -> std::uint32_t {
        return little ? block[at] | (block[at + 1] << 8) : (block[at] << 8) | block[at + 1];
    };
    const auto u32 = [&](std::size_t at) -> std::uint32_t {
        return little ? u16(at) | (u16(at + 2) << 16) : (u16(at) << 16) | u16(at + 2);
    };
    const auto find = [&](std::size_t ifd, std::uint16_t tag) -> std::size_t {
        for (std::uint32_t i = 0; i < u16(ifd); ++i) {
            if (u16(ifd + 2 + 12 * i) == tag) return ifd + 2 + 12 * i;
        }
        return 0;
    };
    const std::size_t exif = u32(find(u32(4), 34665) + 8);
    const std::size_t note = find(exif, MAKER_NOTE);
    return {u32(note + 8), u32(note + 4)};
}

TEST(PatchExifInPlace, MakerNotesOfEveryOffsetConventionSurviveUnmoved) {
    for (const MakerNoteCase& c : MAKER_NOTES) {
        for (const bool with_orientation : {true, false}) {
            const std::string name =
                std::string(c.name) + (with_orientation ? ", Orientation 6" : ", no Orientation");
            const Bytes block = camera_block(c, with_orientation, 300);
            const auto patched = patch_exif_in_place(block, 4400, 3700);
            ASSERT_TRUE(patched) << name;

            const auto before = exiv2_values(block);
            const auto after = exiv2_values(*patched);
            const int maker_tags =
                static_cast<int>(std::count_if(before.begin(), before.end(), [](const auto& kv) {
                    return is_maker_note_key(kv.first);
                }));
            EXPECT_GE(maker_tags, 2) << name << ": Exiv2 did not read the test maker note";
            for (const auto& [key, value] : before) {
                if (key == "Exif.Image.Orientation" || key.rfind("Exif.Thumbnail.", 0) == 0 ||
                    key == "Exif.Photo.PixelXDimension" || key == "Exif.Photo.PixelYDimension") {
                    continue;
                }
                const auto found = after.find(key);
                ASSERT_NE(found, after.end()) << name << ": lost " << key;
                EXPECT_EQ(found->second, value) << name << ": " << key;
            }
            EXPECT_EQ(after.at("Exif.Image.Orientation"), "1") << name;
            EXPECT_EQ(after.at("Exif.Photo.PixelXDimension"), "4400") << name;
            EXPECT_EQ(after.at("Exif.Photo.PixelYDimension"), "3700") << name;
            for (const auto& [key, value] : after) {
                EXPECT_NE(key.rfind("Exif.Thumbnail.", 0), 0u) << name << ": kept " << key;
            }
            // Unlinked, not merely cut off: the thumbnail's bytes are gone.
            const std::optional<tiff::Reader> reader = tiff::Reader::open(*patched);
            ASSERT_TRUE(reader) << name;
            const std::optional<tiff::Directory> ifd0 = reader->first_directory();
            ASSERT_TRUE(ifd0 && ifd0->complete()) << name;
            EXPECT_EQ(*ifd0->next, 0u) << name << ": IFD0 still links to the thumbnail's directory";

            // The maker note is where the camera put it, byte for byte.
            const auto [at, size] = maker_note_span(block);
            ASSERT_EQ(maker_note_span(*patched), std::make_pair(at, size)) << name;
            EXPECT_TRUE(
                std::equal(block.begin() + at, block.begin() + at + size, patched->begin() + at))
                << name;
            EXPECT_EQ((*patched)[0], block[0]) << name << ": byte order changed";
        }
    }
}

TEST(PatchExifInPlace, ChangesOnlyTheBytesItMustWhenOrientationIsThere) {
    const MakerNoteCase& canon = MAKER_NOTES[0];
    const Bytes without_thumbnail = camera_block(canon, true, 0);
    const Bytes with_thumbnail = camera_block(canon, true, 300);
    // Unlinking IFD1 drops it and its thumbnail: they end the block.
    const auto patched = patch_exif_in_place(with_thumbnail, 4000, 3000);
    ASSERT_TRUE(patched);
    ASSERT_EQ(patched->size(), without_thumbnail.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < patched->size(); ++i)
        differing += (*patched)[i] != without_thumbnail[i];
    EXPECT_EQ(differing, 1u) << "only the Orientation value (6 -> 1) may differ";
}

TEST(PatchExifInPlace, WritesOrientationAndSizeInWhateverFormTheyWereStored) {
    const TiffWriter w(true);
    struct Case {
        const char* name;
        Entry orientation;
        Entry width;
        int framed_width;
        std::string expected_width;
    };
    const Case cases[] = {
        {"SHORT orientation, SHORT width", w.shorts(ORIENTATION, 8), w.shorts(40962, 900), 1200,
         "1200"},
        {"LONG orientation", w.longs(ORIENTATION, 6), w.shorts(40962, 900), 1200, "1200"},
        {"orientation as text", w.text(ORIENTATION, "six"), w.shorts(40962, 900), 1200, "1200"},
        {"width past a SHORT's range", w.shorts(ORIENTATION, 3), w.shorts(40962, 900), 70000,
         "70000"},
        {"LONG width", w.shorts(ORIENTATION, 3), w.longs(40962, 900), 1500, "1500"},
    };
    for (const Case& c : cases) {
        TiffWriter writer(true);
        const Bytes block = writer.build({w.text(271, "Maker"), c.orientation}, {c.width}, 0);
        const auto patched = patch_exif_in_place(block, c.framed_width, 10);
        ASSERT_TRUE(patched) << c.name;
        EXPECT_EQ(exif_orientation(*patched), 1) << c.name;
        const auto values = exiv2_values(*patched);
        EXPECT_EQ(values.at("Exif.Image.Orientation"), "1") << c.name;
        EXPECT_EQ(values.at("Exif.Photo.PixelXDimension"), c.expected_width) << c.name;
        EXPECT_FALSE(values.contains("Exif.Photo.PixelYDimension")) << c.name << ": added a tag";
        EXPECT_EQ(values.at("Exif.Image.Make"), "Maker") << c.name;
    }
}

TEST(PatchExifInPlace, BlocksWithoutAReadableIfd0AreLeftToTheFallback) {
    Bytes ifd0_past_end = testing::make_exif_tiff({{271, std::string("Maker")}});
    ifd0_past_end[4] = 0xF0;
    Bytes entries_past_end = testing::make_exif_tiff({{271, std::string("Maker")}});
    entries_past_end[8] = 0x40;  // 64 entries claimed
    struct Case {
        const char* name;
        Bytes block;
    };
    const Case cases[] = {
        {"empty", {}},
        {"no TIFF header", Bytes(40, 'x')},
        {"IFD0 past the end", ifd0_past_end},
        {"IFD0 entries past the end", entries_past_end},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(patch_exif_in_place(c.block, 100, 100)) << c.name;
        EXPECT_EQ(exif_orientation(exif_for_output(c.block, 100, 100)), 1) << c.name;
    }
}

}  // namespace
}  // namespace ovanta
