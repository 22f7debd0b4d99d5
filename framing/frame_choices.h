#ifndef OVANTA_FRAMING_FRAME_CHOICES_H_
#define OVANTA_FRAMING_FRAME_CHOICES_H_

#include <string>

namespace ovanta {

// What a person chooses for a frame: the template and which of the three
// elements it shows. Unknown template ids frame as "classic".
struct FrameChoices {
    std::string template_id = "classic";
    bool show_logo = true;
    bool show_exif = true;  // the shooting caption
    bool show_colors = true;
    friend bool operator==(const FrameChoices&, const FrameChoices&) = default;
};

}  // namespace ovanta

#endif  // OVANTA_FRAMING_FRAME_CHOICES_H_
