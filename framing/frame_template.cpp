/*
 * Looks a template up by exact id, falling back to the first row.
 */
#include "framing/frame_template.h"

namespace ovanta {

const FrameTemplate& frame_template(std::string_view template_id) {
    for (const FrameTemplate& t : TEMPLATES) {
        if (t.id == template_id) return t;
    }
    return TEMPLATES[0];
}

}  // namespace ovanta
